/*
 * Sizes, places, creates and paints a button's tooltip popup. ShowToolTip measures the text, has
 * Place turn the press point into a screen rectangle, and creates the window with the text as its
 * title, which OnPaint later reads back. The erase handler lays the background colour on which
 * OnPaint draws.
 */
#include "skin/tool_tip.h"

#include "skin/skin_button.h"

// In a parent spanning 0 to 240 across and 0 to 320 down, a 60 x 12 text at (200, 310) first ends
// at 270 and 326; it moves 30 left and 26 up, to end at 240 and 300.
RECT CWndToolTip::Place(const RECT &p, int x, int y, int w, int h) {
  RECT r{p.left + x, p.top + y, p.left + x + w + 10, p.top + y + h + 4};
  if (r.right > p.right) OffsetRect(&r, -(r.right - p.right), 0);
  if (r.bottom > p.bottom) OffsetRect(&r, 0, -(r.bottom - p.bottom + 20));
  return r;
}

int CWndToolTip::ShowToolTip(CSkinButton *owner, int x, int y, LPCWSTR text) {
  owner_ = owner;
  if (!owner || !owner->GetSafeHwnd()) return 0;
  if (!text) text = u"";
  SIZE size{0, 0};
  if (CClientDC dc(owner); dc.GetSafeHdc()) {
    GetTextExtentExPointW(dc.GetSafeHdc(), text, lstrlenW(text), 0, nullptr, nullptr, &size);
  }
  HWND parent = ::GetParent(owner->GetSafeHwnd());
  RECT p{0, 0, 0, 0};
  // Without a parent there is no rectangle to place the popup in, so this exit shows no message
  // box either.
  if (!parent || !::GetWindowRect(parent, &p)) return 0;
  const RECT r = Place(p, x, y, int(size.cx), int(size.cy));
  // A popup owned by the parent (its top-level window owns it on the
  // platform), in screen coordinates.
  if (!CreateEx(0, nullptr, text, WS_POPUP, r, parent, 0)) {
    MessageBoxW(parent, text, nullptr, MB_OK);
    return 0;
  }
  SetFont(owner->GetFont(), TRUE);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return 1;
}

LRESULT CWndToolTip::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: return OnEraseBackground(reinterpret_cast<HDC>(wp));
    case WM_PAINT: OnPaint(); return 0;
    default: return CWnd::WindowProc(msg, wp, lp);
  }
}

LRESULT CWndToolTip::OnEraseBackground(HDC dc) {
  RECT rc;
  GetClientRect(&rc);
  ::SetBkColor(dc, background_);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  return 0;
}

// Constructing the CPaintDC triggers the background erase, so the fill is in place before the
// frame and text are drawn.
void CWndToolTip::OnPaint() {
  CPaintDC dc(this);
  RECT rc;
  GetClientRect(&rc);
  CString text;
  GetWindowText(text);
  dc.SetBkMode(TRANSPARENT);
  // A raised frame: light top and left edges, dark right and bottom ones.
  const RECT top{rc.left, rc.top, rc.right - 1, rc.top + 1}, left{rc.left, rc.top, rc.left + 1, rc.bottom - 1};
  // The dark strips run the full height and width and so own the corners they share with the light
  // ones.
  const RECT right{rc.right - 1, rc.top, rc.right, rc.bottom}, bottom{rc.left, rc.bottom - 1, rc.right, rc.bottom};
  dc.FillSolidRect(&top, RGB(255, 255, 255));
  dc.FillSolidRect(&left, RGB(255, 255, 255));
  dc.FillSolidRect(&right, RGB(0, 0, 0));
  dc.FillSolidRect(&bottom, RGB(0, 0, 0));
  dc.DrawText(text, -1, &rc, DT_CENTER | DT_VCENTER);
}
