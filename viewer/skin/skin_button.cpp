/*
 * Draws a button from a strip of state images and runs its press and tooltip behaviour from window
 * messages. LoadSkinImage prepares the memory device context and the frames, from which DrawItem
 * copies the one StateImageFor picks. For mouse messages WindowProc updates pressed_ before
 * passing the message to CButton, so repaints and clicks that follow see the new state. A press
 * starts the delay timer when there is a tooltip to show; release, leaving the button, losing the
 * capture or destruction stops the timer and removes the tooltip.
 */
#include "skin/skin_button.h"

#include "afx/owners.h"
#include "settings/process_texts.h"

CSkinButton::~CSkinButton() { HideToolTip(); }

int CSkinButton::LoadSkinImage(LPCWSTR path, BOOL region, COLORREF keyColour) {
  if (!memoryDc_.GetSafeHdc()) {
    CClientDC windowDc(this);
    memoryDc_.CreateCompatibleDC(&windowDc);
    ModifyStyle(0, BS_OWNERDRAW);
  }
  imagePath_ = path;
  if (!image_.Load(path, -1, 4)) return 0;
  if (region) {
    // Release comes only after SetWindowRgn succeeded: from then on the system owns the region,
    // and it must not be deleted here.
    if (RegionOwner shape(image_.CreateRegion(keyColour)); shape && SetWindowRgn(shape.get(), TRUE)) {
      region_ = shape.Release();  // the window's from now on
    }
  }
  SetWindowPos(nullptr, 0, 0, image_.GetFrameWidth(), image_.GetHeight(), SWP_NOMOVE);
  return 1;
}

// The first match wins: a disabled button held by SetDown still shows frame 3, not frame 2.
int CSkinButton::StateImageFor(UINT state) const {
  if (state & ODS_DISABLED) return kDisabled;
  if ((state & ODS_SELECTED) || pressed_ || down_) return kPressed;
  if ((state & ODS_FOCUS) && ::GetFocus() == m_hWnd) return kFocused;
  return kNormal;
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  const RECT &rc = dis->rcItem;
  // Without an image (none given, or none that loaded) only the text is
  // drawn: the memory context would hold nothing worth copying.
  if (HBITMAP frame = image_.GetFrameBitmap(StateImageFor(dis->itemState)); frame && memoryDc_.GetSafeHdc()) {
    SelectionGuard selected(memoryDc_.GetSafeHdc(), AsGdiObj(frame));
    ::BitBlt(dis->hDC, rc.left, rc.top, rc.right, rc.bottom, memoryDc_.GetSafeHdc(), 0, 0, SRCCOPY);
  }
  if (!text_.IsEmpty()) {
    RECT client;
    GetClientRect(&client);
    ::SetBkMode(dis->hDC, TRANSPARENT);
    ::SetTextColor(dis->hDC, RGB(0, 0, 0));
    ::DrawTextW(dis->hDC, text_, -1, &client, DT_CENTER | DT_VCENTER);
  }
}

void CSkinButton::SetDown(BOOL down) {
  // Any nonzero value becomes 1, so SetDown(5) after SetDown(TRUE) counts as no change and does
  // not repaint.
  const uint8_t flag = down ? 1 : 0;
  if (flag == down_) return;
  down_ = flag;
  InvalidateRect(nullptr, TRUE);
}

void CSkinButton::SetText(LPCWSTR text) {
  text_ = text;
  InvalidateRect(nullptr, TRUE);
}

void CSkinButton::SetPressSound(LPCWSTR fileName) { pressSound_ = fileName; }
void CSkinButton::SetSecondSound(LPCWSTR fileName) { secondSound_ = fileName; }
void CSkinButton::SetToolTipText(LPCWSTR text) { toolTipText_ = text; }
void CSkinButton::SetToolTipTextId(int32_t id) { toolTipTextId_ = id; }

int CSkinButton::HideToolTip() {
  delayTimer_.Stop();
  if (toolTip_) {
    toolTip_->DestroyWindow();
    toolTip_.reset();
  }
  return 1;
}

void CSkinButton::OnLButtonDown(int x, int y) {
  if (!pressSound_.IsEmpty() && !secondSound_.IsEmpty()) PlaySoundW(pressSound_, nullptr, SND_FILENAME | SND_ASYNC);
  if (HasToolTip()) {
    pressPoint_ = POINT{x, y};
    delayTimer_.Start(m_hWnd);
  }
  pressed_ = 1;
}

void CSkinButton::OnMouseMove(int x, int y) {
  // The outermost row and column of pixels already count as outside.
  RECT inner;
  GetClientRect(&inner);
  InflateRect(&inner, -1, -1);
  if (!PtInRect(&inner, POINT{x, y})) {
    // Moving back in does not restore the press; only a new WM_LBUTTONDOWN sets pressed_.
    pressed_ = 0;
    HideToolTip();
  }
}

bool CSkinButton::OnTimer(UINT_PTR id) {
  if (!delayTimer_.Fired(id)) return true;
  // The press ended before this tick, so no tooltip is made and WindowProc drops the message.
  if (!pressed_) return false;
  if (toolTip_) return true;
  toolTip_ = std::make_unique<CWndToolTip>();
  // The tooltip is placed in the parent's coordinates: with the client area at (100, 200) in the
  // parent, a press at (5, 6) becomes (105, 206), and the tooltip's top is at 221.
  POINT at = pressPoint_;
  ClientToScreen(&at);
  ::ScreenToClient(::GetParent(m_hWnd), &at);
  LPCWSTR text = toolTipTextId_ > 0 ? ProcessText(toolTipTextId_) : toolTipText_.GetString();
  // The tooltip's top edge 15 pixels below the press point.
  toolTip_->ShowToolTip(this, at.x, at.y + 15, text);
  return true;
}

LRESULT CSkinButton::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      return CButton::WindowProc(msg, wp, lp) == -1 ? -1 : 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
    case WM_LBUTTONUP:
      pressed_ = 0;
      HideToolTip();
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
    case WM_CAPTURECHANGED:
      // Another window took the stylus: the press is over.
      if (reinterpret_cast<HWND>(lp) != m_hWnd) {
        pressed_ = 0;
        HideToolTip();
      }
      break;
    case WM_TIMER:
      if (!OnTimer(static_cast<UINT_PTR>(wp))) return 0;
      break;
    case WM_DESTROY:
      // A button destroyed while held takes its tooltip with it first.
      HideToolTip();
      break;
    default:
      break;
  }
  return CButton::WindowProc(msg, wp, lp);
}
