#include "viewer_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "picture_list.h"
#include "plat/host.h"
#include "thumb_strip.h"

namespace lxshow {
namespace {

// The view's one-to-one command: unlike zrLxZoom10 it sends a huge JPEG
// decoded at a reduced scale into detail mode.
constexpr WPARAM kCommandOneToOne = 4003;
constexpr LPCWSTR kStageClass = u"lxshowStage";

// The file can be handed to the component: it is there, a file, readable.
// Checked first so that a file deleted while listed costs the picture on
// screen nothing.
bool CheckFile(const std::string &path, std::string *why) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    *why = errno == ENOENT ? "the file is gone" : std::string("cannot reach the file (") + std::strerror(errno) + ")";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *why = "it is a folder";
    return false;
  }
  if (access(path.c_str(), R_OK) != 0) {
    *why = "the file cannot be read";
    return false;
  }
  return true;
}

void FillBlack(HDC dc, const RECT &rc) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(dc, &rc, brush);
  DeleteObject(AsGdiObj(brush));
}

}  // namespace

ViewerSession::ViewerSession(const LxViewerApi &api, std::vector<std::string> paths, const Settings &settings)
    : api_(api), paths_(std::move(paths)), settings_(settings), effect_(settings.effect) {
  devicePaths_.reserve(paths_.size());
  for (const std::string &p : paths_) devicePaths_.push_back(plathost::ToDevicePath(p));
}

ViewerSession::~ViewerSession() {
  strip_.reset();  // its worker's handle goes before the component's last one
  if (handle_) api_.UnInit(handle_);
  if (stage_ && IsWindow(stage_)) DestroyWindow(stage_);
  if (host_ && IsWindow(host_)) DestroyWindow(host_);
}

bool ViewerSession::Start(std::string *error) {
  host_ = plathost::CreateHostWindow(0, 0, settings_.width, settings_.height, u"lxshow", &ViewerSession::HostProc);
  if (!host_) {
    *error = "cannot make the host window";
    return false;
  }
  SetWindowLongW(host_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  InvalidateRect(host_, nullptr, TRUE);
  handle_ = api_.Init();
  if (!handle_) {
    *error = "cannot make a viewer handle";
    return false;
  }
  api_.SetOrientation(handle_, settings_.orient ? 1 : 0);
  view_ = api_.CreateView(handle_, host_, 0, 0, settings_.width, settings_.height, RGB(0, 0, 0));
  if (!view_) {
    *error = "cannot make the view";
    return false;
  }
  api_.SetEffect(handle_, effect_);
  if (settings_.interval > 0) api_.SetSliderTime(handle_, settings_.interval);
  if (paths_.empty()) {
    message_ = "no pictures to show";
    return true;
  }
  OpenAt(0);
  return true;
}

// ---- opening

void ViewerSession::OpenAt(int index) {
  if (Count() == 0 || slideshow_) return;  // the slideshow covers the view
  BeginCommand();
  index = std::clamp(index, 0, Count() - 1);
  cursor_ = index;
  if (strip_) strip_->SetCursor(index);
  if (index == shown_ && request_ < 0 && loading_ < 0) return;  // on screen already
  restoring_ = false;
  request_ = index;
  TryOpen();
}

void ViewerSession::Step(int delta) { OpenAt(std::clamp(cursor_ + delta, 0, std::max(0, Count() - 1))); }

bool ViewerSession::TryOpen() {
  if (request_ < 0) return false;
  const int index = request_;
  std::string why;
  if (!CheckFile(paths_[index], &why)) {
    request_ = -1;
    Fail(index, why, false);
    return true;
  }
  api_.OpenFile(handle_, devicePaths_[index].c_str());
  const uint32_t result = api_.LastOpenResult(handle_);
  // The current photo still loads or steps a frame: the component dropped
  // the request, so it is made again after the next change.
  if (result == LX_E_BUSY) return false;
  request_ = -1;
  shown_ = -1;  // the component has let go of the previous photo
  if (result != LX_OK) {
    Fail(index, ReasonOf(result), true);
    return true;
  }
  loading_ = index;
  return true;
}

void ViewerSession::FinishLoad(uint32_t result) {
  const int index = loading_;
  loading_ = -1;
  if (index < 0) return;  // not a load of ours
  if (result == LX_OK) {
    shown_ = index;
    lastGood_ = index;
    if (!restoring_) message_.clear();
    restoring_ = false;
    return;
  }
  Fail(index, ReasonOf(result), true);
}

void ViewerSession::Fail(int index, const std::string &reason, bool componentTouched) {
  if (restoring_) {
    // The picture brought back failed too: keep the first reason.
    restoring_ = false;
    return;
  }
  message_ = "cannot show " + NameOf(index) + ": " + reason;
  // The component dropped the previous picture when it took the request:
  // bring it back, unless the user has asked for another one meanwhile.
  if (componentTouched && request_ < 0 && lastGood_ >= 0 && lastGood_ != index) {
    restoring_ = true;
    request_ = lastGood_;
    TryOpen();
  }
}

void ViewerSession::BeforePump() {
  if (slideshowStopWanted_) TapToStopSlideshow();
}

bool ViewerSession::AfterPump() {
  bool acted = false;
  if (loadDone_) {
    loadDone_ = false;
    FinishLoad(loadResult_);
    acted = true;
  }
  if (slideshowStopWanted_) TapToStopSlideshow();
  if (slideshowStopped_) {
    slideshowStopped_ = false;
    slideshow_ = false;
    slideshowStopWanted_ = false;
    OpenSlideshowStop(slideshowStopPath_);
    acted = true;
  }
  if (slideshowStartWanted_ && !Loading()) {
    slideshowStartWanted_ = false;
    StartSlideshow();
    acted = true;
  }
  if (request_ >= 0 && TryOpen()) acted = true;
  return acted;
}

// ---- keys

void ViewerSession::BeginCommand() {
  showEffect_ = false;
  message_.clear();
  StopEffectDemo();
}

void ViewerSession::StopEffectDemo() {
  if (!effectDemo_) return;
  api_.EffectStop(handle_);
  effectDemo_ = false;
  // Uncovered, the view and the strip paint themselves again.
  if (stage_ && IsWindow(stage_)) DestroyWindow(stage_);
  stage_ = nullptr;
}

void ViewerSession::ZoomIn() {
  if (slideshow_) return;
  BeginCommand();
  api_.Zoom(handle_, 1);
}

void ViewerSession::ZoomOut() {
  if (slideshow_) return;
  BeginCommand();
  api_.Zoom(handle_, 0);
}

void ViewerSession::OneToOne() {
  if (slideshow_) return;
  BeginCommand();
  SendMessageW(view_, WM_COMMAND, kCommandOneToOne, 0);
}

void ViewerSession::Rotate(int degrees) {
  if (slideshow_) return;
  BeginCommand();
  api_.Rotate(handle_, degrees);
}

void ViewerSession::ToggleSlideshow() {
  BeginCommand();
  if (slideshow_) {
    if (slideshowStopWanted_) {
      // Asked twice and still not taken: the view is not running the
      // slideshow lxshow started (it refused the start while the host's
      // picture stepped a frame), so there is nothing left to stop.
      slideshowStopWanted_ = false;
      slideshow_ = false;
      return;
    }
    RequestSlideshowStop();
    return;
  }
  if (Count() == 0) return;
  // The view refuses a start while the host's picture loads: it starts
  // once the load has ended.
  if (Loading()) {
    slideshowStartWanted_ = !slideshowStartWanted_;
    return;
  }
  StartSlideshow();
}

void ViewerSession::StartSlideshow() {
  std::vector<LPCWSTR> list;
  list.reserve(devicePaths_.size());
  for (const std::u16string &p : devicePaths_) list.push_back(p.c_str());
  api_.SetEffect(handle_, effect_);
  if (settings_.interval > 0) api_.SetSliderTime(handle_, settings_.interval);
  // From the cursor: the picture on screen stays for the first interval.
  api_.SliderShow(handle_, list.data(), Count(), cursor_);
  slideshow_ = true;
}

void ViewerSession::RequestSlideshowStop() {
  slideshowStopWanted_ = true;
  TapToStopSlideshow();
}

void ViewerSession::TapToStopSlideshow() {
  // Sent to the view itself rather than through the stylus: the answer
  // (WM_VIEW_SLIDESHOWSTOP) comes back before SendMessageW returns, and
  // taps repeated at one place never make a double tap.
  RECT rc = {0, 0, 0, 0};
  GetClientRect(view_, &rc);
  const LPARAM centre = MAKELPARAM(rc.right / 2, rc.bottom / 2);
  SendMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  SendMessageW(view_, WM_LBUTTONUP, 0, centre);
  if (slideshowStopped_) slideshowStopWanted_ = false;
}

void ViewerSession::OpenSlideshowStop(const std::u16string &path) {
  // The host's picture becomes the one the slideshow was showing.
  const int index = IndexOfDevicePath(path);
  if (index >= 0) OpenAt(index);
}

void ViewerSession::NextEffect() {
  message_.clear();
  effect_ = (effect_ + 1) % (api_.GetEffectNum() + 1);
  api_.SetEffect(handle_, effect_);
  showEffect_ = true;
}

void ViewerSession::ToggleEffectDemo() {
  if (effectDemo_) {
    BeginCommand();  // stops it
    return;
  }
  BeginCommand();
  if (Count() == 0 || slideshow_) return;
  const int first = shown_ >= 0 ? shown_ : cursor_;
  const int second = (first + 1) % Count();
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ViewerSession::PaintBlack;
  wc.lpszClassName = kStageClass;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  stage_ = CreateWindowExW(0, kStageClass, u"Stage", WS_CHILD | WS_VISIBLE, 0, 0, settings_.width, settings_.height,
                           host_, nullptr, nullptr, nullptr);
  if (!stage_) {
    message_ = "cannot show the transition demonstration";
    return;
  }
  // Black now: once the demonstration covers it, the stage is not painted.
  UpdateWindow(stage_);
  api_.EffectDemo(handle_, stage_, devicePaths_[first].c_str(), devicePaths_[second].c_str(), effect_);
  effectDemo_ = true;
}

void ViewerSession::ToggleThumbnails() {
  if (Count() == 0) return;
  if (!strip_) {
    strip_ = std::make_unique<ThumbStrip>(api_, host_, settings_.width, settings_.height, devicePaths_,
                                          settings_.orient, [this](int index) { OpenAt(index); });
    if (!strip_->Create()) {
      strip_.reset();
      message_ = "cannot make the thumbnail strip";
      return;
    }
    strip_->SetCursor(cursor_);
    strip_->SetPaused(Loading());
  }
  strip_->Show(!strip_->Shown());
}

// ---- the stylus

void ViewerSession::StylusDown(int x, int y) {
  stylusDown_ = true;
  // A click ends a slideshow or a demonstration, and does nothing else.
  if (slideshow_ || effectDemo_) {
    strokeSwallowed_ = true;
    const bool slideshow = slideshow_;
    BeginCommand();  // ends the demonstration
    if (slideshow) RequestSlideshowStop();
    return;
  }
  strokeSwallowed_ = false;
  plathost::StylusDown(x, y);
}

void ViewerSession::StylusMove(int x, int y) {
  if (!strokeSwallowed_) plathost::StylusMove(x, y);
}

void ViewerSession::StylusUp(int x, int y) {
  stylusDown_ = false;
  readout_.clear();
  if (strokeSwallowed_) {
    strokeSwallowed_ = false;
    return;
  }
  plathost::StylusUp(x, y);
}

// ---- the host window

LRESULT ViewerSession::HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto *session = reinterpret_cast<ViewerSession *>(GetWindowLongW(wnd, GWL_USERDATA));
  return session ? session->OnHostMessage(wnd, msg, wp, lp) : DefWindowProcW(wnd, msg, wp, lp);
}

LRESULT ViewerSession::OnHostMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PHOTO_LOADSTART:
      if (strip_) strip_->SetPaused(true);
      return 0;
    case WM_PHOTO_REDRAW:
      if (wp == 1) ++bands_;
      return 0;
    case WM_PHOTO_LOADDONE:
      // Acted on in AfterPump: the load thread is still inside its send.
      ++loads_;
      loadDone_ = true;
      loadResult_ = static_cast<uint32_t>(lp);
      if (strip_) strip_->SetPaused(false);
      return 0;
    case WM_VIEW_SLIDESHOWSTOP:
      slideshowStopped_ = true;
      slideshowStopPath_ = wp ? std::u16string(reinterpret_cast<LPCWSTR>(wp)) : std::u16string();
      return 0;
    case WM_SETTEXT:
      // The view's drag readout.
      if (stylusDown_ && lp) readout_ = Utf8Of(reinterpret_cast<LPCWSTR>(lp));
      break;
    default: break;
  }
  return PaintBlack(wnd, msg, wp, lp);
}

LRESULT ViewerSession::PaintBlack(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(wnd, &rc);
      FillBlack(reinterpret_cast<HDC>(wp), rc);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      FillBlack(dc, ps.rcPaint);
      EndPaint(wnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(wnd, msg, wp, lp);
  }
}

// ---- what it shows

bool ViewerSession::Settled() const { return !Loading() && (!strip_ || strip_->CellsWaiting() == 0); }

int ViewerSession::IndexOfDevicePath(const std::u16string &path) const {
  if (path.empty()) return -1;
  for (int i = 0; i < Count(); ++i)
    if (devicePaths_[i] == path) return i;
  return -1;
}

std::string ViewerSession::NameOf(int index) const {
  return index >= 0 && index < Count() ? FileNameOf(paths_[index]) : std::string();
}

std::string ViewerSession::Title() const {
  TitleState t;
  t.message = message_;
  if (shown_ >= 0)
    t.name = NameOf(shown_);
  else if (loading_ >= 0)
    t.name = NameOf(loading_) + " (loading)";
  if (!t.name.empty()) {
    int x = 0, y = 0;
    api_.GetPhotoSize(handle_, &t.width, &t.height);
    api_.GetPosInfo(handle_, &t.zoom, &x, &y);
  }
  t.position = Count() > 0 ? cursor_ + 1 : 0;
  t.count = Count();
  t.slideshow = slideshow_;
  t.effectDemo = effectDemo_;
  t.effect = effect_;
  t.showEffect = showEffect_;
  t.readout = readout_;
  return ComposeTitle(t);
}

std::string ViewerSession::StatusFields() const {
  int width = 0, height = 0, zoom = 0, x = 0, y = 0;
  if (shown_ >= 0 || loading_ >= 0) {
    api_.GetPhotoSize(handle_, &width, &height);
    api_.GetPosInfo(handle_, &zoom, &x, &y);
  }
  const std::string name = shown_ >= 0 ? NameOf(shown_) : "-";
  std::string s =
      "file=" + name + " index=" + std::to_string(Count() > 0 ? cursor_ + 1 : 0) + " count=" + std::to_string(Count()) +
      " width=" + std::to_string(width) + " height=" + std::to_string(height) + " zoom=" + std::to_string(zoom) +
      " x=" + std::to_string(x) + " y=" + std::to_string(y) + " loading=" + (Loading() ? "1" : "0") +
      " loads=" + std::to_string(loads_) + " bands=" + std::to_string(bands_) +
      " slideshow=" + (slideshow_ ? "1" : "0") + " demo=" + (effectDemo_ ? "1" : "0") +
      " effect=" + std::to_string(effect_) + " thumbnails=" + std::to_string(strip_ ? strip_->ThumbnailsMade() : 0) +
      " thumbnails_waiting=" + std::to_string(strip_ ? strip_->CellsWaiting() : 0);
  return s;
}

}  // namespace lxshow
