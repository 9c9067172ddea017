// The user operations: zoom steps, one to one, rotation, pan and refit,
// and the tail they share (lay out, prepare, render, turn, redraw).
#include <cmath>

#include "lxviewer/lxviewer.h"
#include "photo/photo_base.h"

namespace {

// The doubles nearest to 1.5 and 0.667 (not 2/3): a zoom out followed by
// a zoom in does not quite return to the same zoom, as users of the
// device know it.
constexpr double kZoomInFactor = 1.5;
constexpr double kZoomOutFactor = 0.667;

constexpr int kReasonZoom = 2;
constexpr int kReasonPan = 3;
constexpr int kReasonRotation = 4;

}  // namespace

bool CPhotoBase::ClientSize(int *cw, int *ch) const {
  if (viewWindow == nullptr) return false;
  RECT rc = {};
  if (!GetClientRect(viewWindow, &rc)) return false;
  *cw = rc.right - rc.left;
  *ch = rc.bottom - rc.top;
  return true;
}

int CPhotoBase::Layout(double factor) {
  int cw = 0, ch = 0;
  if (!ClientSize(&cw, &ch)) return 0;
  BufferLock lock(this);
  PhotoGeometry g = Geometry();
  LayoutGeometry(g, width, height, cw, ch, factor);
  SetGeometry(g);
  return 1;
}

void CPhotoBase::SendRedraw(int reason) {
  {
    BufferLock lock(this);
    GetImageRect(&redrawRect);
  }
  if (viewWindow == nullptr) return;
  SendMessageW(viewWindow, WM_PHOTO_REDRAW, static_cast<WPARAM>(reason), reinterpret_cast<LPARAM>(&redrawRect));
}

bool CPhotoBase::LayoutAndRender(double factor) {
  BufferLock lock(this);
  const PhotoGeometry before = Geometry();
  Layout(factor);
  if (!PrepareBuffer()) {
    // The old buffers are still in place; put back the geometry they
    // were rendered for.
    SetGeometry(before);
    return false;
  }
  RenderAndTurn();
  return true;
}

uint32_t CPhotoBase::StepFrom(const PhotoGeometry &before, double factor, int reason) {
  {
    BufferLock lock(this);
    if (!LayoutAndRender(factor)) {
      SetGeometry(before);
      return LX_E_MEMORY;
    }
  }
  SendRedraw(reason);
  return LX_OK;
}

uint32_t CPhotoBase::CommonTail(double factor, int reason) { return StepFrom(Geometry(), factor, reason); }

int CPhotoBase::StepFrame() {
  ready = false;
  stepping_ = true;
  const int more = NextFrame();
  stepping_ = false;
  ready = true;
  return more;
}

uint32_t CPhotoBase::ShowFullResolution(int mode) {
  {
    BufferLock lock(this);
    reduced = 0;
    detailMode = 1;
  }
  return EnterDetail(mode);
}

int CPhotoBase::ShowReduced(int reason) {
  {
    BufferLock lock(this);
    if (!detailMode) return 0;
    reduced = 1;
    detailMode = 0;
  }
  return LeaveDetail(reason);
}

uint32_t CPhotoBase::Zoom(int zoomIn) {
  if (RefusesUserSteps()) return LX_E_BUSY;
  const int allowed = zoomIn != 0 ? CanZoomIn() : CanZoomOut();
  if (!allowed) return LX_OK;
  return CommonTail(zoomIn != 0 ? kZoomInFactor : kZoomOutFactor, kReasonZoom);
}

uint32_t CPhotoBase::Zoom10() {
  if (RefusesUserSteps()) return LX_E_BUSY;
  PhotoGeometry before;
  {
    BufferLock lock(this);
    before = Geometry();
    // Layout finds the centre point with the zoom already at one.
    zoom = 1.0;
  }
  return StepFrom(before, 1.0, kReasonZoom);
}

uint32_t CPhotoBase::Rotate(int angle) {
  if (RefusesUserSteps()) return LX_E_BUSY;
  // A sequence turns only once it has been shown to its end.
  if (HasFrames() && !cycleDone) return LX_E_BUSY;
  // Angles are absolute and normalised into 0..359 (-90 is 270); only
  // quarter turns can be shown, anything else changes nothing.
  int normalised = angle % 360;
  if (normalised < 0) normalised += 360;
  if (normalised % 90 != 0) return LX_E_UNSUPPORTED;
  PhotoGeometry before;
  {
    BufferLock lock(this);
    before = Geometry();
    rotation = normalised;
    zoom = 0.0;
  }
  return StepFrom(before, 1.0, kReasonRotation);
}

uint32_t CPhotoBase::Refit() {
  if (RefusesUserSteps()) return LX_E_BUSY;
  int cw = 0, ch = 0;
  if (!ClientSize(&cw, &ch)) return LX_OK;
  PhotoGeometry before;
  {
    BufferLock lock(this);
    before = Geometry();
    const bool straight = rotation % 180 == 0;
    const double aw = straight ? cw : ch;
    const double ah = straight ? ch : cw;
    // A picture smaller than the (new) window both ways is fitted again;
    // one that still exceeds it keeps its zoom.
    if (aw > std::trunc(double(width) * zoom) && ah > std::trunc(double(height) * zoom)) zoom = 0.0;
  }
  return StepFrom(before, 1.0, kReasonZoom);
}

uint32_t CPhotoBase::Pan(int dx, int dy) { return PanSteps(dx, dy, nullptr); }

uint32_t CPhotoBase::PanSteps(int dx, int dy, const std::function<void()> &beforeRender) {
  if (RefusesUserSteps()) return LX_E_BUSY;
  if (dx == 0 && dy == 0) return LX_OK;
  int cw = 0, ch = 0;
  ClientSize(&cw, &ch);
  {
    BufferLock lock(this);
    const PhotoGeometry before = Geometry();
    PhotoGeometry g = before;
    const bool sourceMoved = PanGeometry(g, cw, ch, dx, dy);
    SetGeometry(g);
    if (sourceMoved) {
      if (beforeRender) beforeRender();
      if (!PrepareBuffer()) {
        SetGeometry(before);
        return LX_E_MEMORY;
      }
      RenderAndTurn();
    }
  }
  SendRedraw(kReasonPan);
  return LX_OK;
}
