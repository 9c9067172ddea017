// The built-in push button. Its whole behaviour lives in its window
// procedure (state kept per window handle), so a class that takes the
// button's procedure from GetClassInfoW and calls it for the messages it
// does not handle gets a working button.
#include <mutex>
#include <unordered_map>

#include "plat/gdi.h"
#include "plat/system.h"
#include "window/classes.h"

namespace plat::win {
namespace {

// The two flags differ when the stylus slides off a held button: tracking stays true while pushed
// turns false, so sliding back presses it again.
struct ButtonState {
  bool pushed = false;    // drawn pressed
  bool tracking = false;  // the stylus went down on it and is still down
};

std::mutex g_buttonsMutex;
std::unordered_map<HWND, ButtonState> &Buttons() {
  // Never destroyed, so it remains usable while other static objects are torn down at exit.
  static auto *buttons = new std::unordered_map<HWND, ButtonState>;
  return *buttons;
}

// Returns a copy, and a window without an entry reads as neither pushed nor tracked. The lock is
// given up before the caller makes any window call, so messages sent from here never run with it
// held.
ButtonState Get(HWND wnd) {
  std::lock_guard<std::mutex> lock(g_buttonsMutex);
  auto it = Buttons().find(wnd);
  return it == Buttons().end() ? ButtonState{} : it->second;
}

void Put(HWND wnd, const ButtonState &state) {
  std::lock_guard<std::mutex> lock(g_buttonsMutex);
  Buttons()[wnd] = state;
}

void Forget(HWND wnd) {
  std::lock_guard<std::mutex> lock(g_buttonsMutex);
  Buttons().erase(wnd);
}

// UpdateWindow paints at once, so a short tap is still seen as a press.
void Redraw(HWND wnd) {
  InvalidateRect(wnd, nullptr, FALSE);
  UpdateWindow(wnd);
}

void SetPushed(HWND wnd, bool pushed) {
  ButtonState state = Get(wnd);
  // Without this, each stylus move over a held button would repaint it.
  if (state.pushed == pushed) return;
  state.pushed = pushed;
  // Must come before Redraw, because the paint reads the state back from the table.
  Put(wnd, state);
  Redraw(wnd);
}

bool IsOwnerDraw(HWND wnd) {
  // The type is a number within the style, not a flag, so the whole field is compared.
  return (static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

bool InsideClient(HWND wnd, LPARAM lp) {
  RECT client{};
  GetClientRect(wnd, &client);
  // The coordinates are read as signed: during capture the stylus may be left of or above the
  // button. The right and bottom edges count as outside, so a button 80 wide covers x from 0 to
  // 79.
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  return PtInRect(&client, pt) != FALSE;
}

// Built afresh at each paint from the table, the focus and the enabled flag, for owner-drawn and
// plain buttons alike.
UINT ItemState(HWND wnd) {
  UINT state = 0;
  if (Get(wnd).pushed) state |= ODS_SELECTED;
  if (GetFocus() == wnd) state |= ODS_FOCUS;
  if (!IsWindowEnabled(wnd)) state |= ODS_DISABLED;
  return state;
}

void FillSolid(HDC dc, const RECT &rc, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rc, brush);
  DeleteObject(AsGdiObj(brush));
}

// A plain face: a grey field with a one-pixel raised (or, pressed, sunken)
// edge and the window text centred on it.
void DrawFace(HWND wnd, HDC dc) {
  RECT rc{};
  GetClientRect(wnd, &rc);
  UINT state = ItemState(wnd);
  bool pushed = (state & ODS_SELECTED) != 0;
  FillSolid(dc, rc, pushed ? RGB(160, 160, 160) : RGB(208, 208, 208));
  // Swapping the two edge colours is what turns the raised look into a sunken one.
  COLORREF light = pushed ? RGB(64, 64, 64) : RGB(255, 255, 255);
  COLORREF dark = pushed ? RGB(255, 255, 255) : RGB(64, 64, 64);
  FillSolid(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, light);
  FillSolid(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, light);
  // Drawn after the light edges, so the dark ones own the top right and bottom left corner pixels.
  FillSolid(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, dark);
  FillSolid(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, dark);
  int length = GetWindowTextLengthW(wnd);
  if (length <= 0) return;
  // One more than the text length, since GetWindowTextW also writes a terminator.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(wnd, text.data(), length + 1);
  // The window may answer with no font; the context's current one is then used.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(wnd, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, AsGdiObj(font)) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, (state & ODS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
  RECT textRect = rc;
  // The label shifts by one pixel along with the pressed face.
  if (pushed) OffsetRect(&textRect, 1, 1);
  DrawTextW(dc, text.c_str(), length, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The context must not keep the window's font selected after painting.
  if (oldFont) SelectObject(dc, oldFont);
}

// BeginPaint also marks the area as painted; without it the system would go on asking for a paint.
void Paint(HWND wnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  if (dc) {
    if (IsOwnerDraw(wnd)) {
      // The structure can live on the stack because SendMessageW returns only when the parent has
      // finished drawing. Without a parent nothing is drawn.
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_BUTTON;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(wnd));
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = ItemState(wnd);
      dis.hwndItem = wnd;
      dis.hDC = dc;
      GetClientRect(wnd, &dis.rcItem);
      if (HWND parent = GetParent(wnd))
        SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    } else {
      DrawFace(wnd, dc);
    }
  }
  EndPaint(wnd, &ps);
}

// The parent's handler runs before this returns and may even destroy the button, so callers do
// nothing with the window afterwards.
void NotifyClicked(HWND wnd) {
  if (HWND parent = GetParent(wnd))
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(wnd), BN_CLICKED), reinterpret_cast<LPARAM>(wnd));
}

void OnButtonDown(HWND wnd) {
  if (GetFocus() != wnd) SetFocus(wnd);
  // Capture brings later moves and the release here even when the stylus has left the button.
  SetCapture(wnd);
  // Read only after the focus and capture calls, since those can send messages that change the
  // state.
  ButtonState state = Get(wnd);
  state.tracking = true;
  Put(wnd, state);
  SetPushed(wnd, true);
}

void OnButtonUp(HWND wnd, LPARAM lp) {
  ButtonState state = Get(wnd);
  if (!state.tracking) return;
  // Cleared and stored before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be handled
  // as an interrupted press.
  state.tracking = false;
  Put(wnd, state);
  bool inside = InsideClient(wnd, lp);
  ReleaseCapture();
  SetPushed(wnd, false);
  // Only a release over the button clicks it; sliding off first cancels.
  if (inside) NotifyClicked(wnd);
}

}  // namespace

LRESULT ButtonProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    // A second quick press arrives this way if the window's class asks for double clicks; it
    // counts as a normal press.
    case WM_LBUTTONDBLCLK:
      OnButtonDown(wnd);
      return 0;
    case WM_MOUSEMOVE:
      // Moves without a press begun on this button change nothing.
      if (Get(wnd).tracking) SetPushed(wnd, InsideClient(wnd, lp));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(wnd, lp);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture in the middle of a press: the button comes up and no click
      // is sent.
      if (reinterpret_cast<HWND>(lp) != wnd && Get(wnd).tracking) {
        ButtonState state = Get(wnd);
        state.tracking = false;
        Put(wnd, state);
        SetPushed(wnd, false);
      }
      return 0;
    case BM_GETSTATE:
      return (Get(wnd).pushed ? BST_PUSHED : 0) | (GetFocus() == wnd ? BST_FOCUS : 0);
    // Changes only the look: no tracking starts and no click follows.
    case BM_SETSTATE:
      SetPushed(wnd, wp != 0);
      return 0;
    // Sends the click alone, without moving the focus or showing a press.
    case BM_CLICK:
      NotifyClicked(wnd);
      return 0;
    case BM_GETCHECK:
    case BM_SETCHECK:
    case BM_SETSTYLE:
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // Focus and enabled state are part of what ItemState reports, so each change needs a new
    // paint.
    case WM_ENABLE:
      Redraw(wnd);
      return 0;
    case WM_SETTEXT: {
      // The default procedure handles the new text first, so the redraw can show it.
      LRESULT result = DefWindowProcW(wnd, msg, wp, lp);
      Redraw(wnd);
      return result;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole button
    case WM_PAINT:
      Paint(wnd);
      return 0;
    case WM_NCDESTROY:
      // Drops the entry with the window, so a later window given the same handle value doesn't
      // begin as pressed.
      Forget(wnd);
      return DefWindowProcW(wnd, msg, wp, lp);
    default:
      return DefWindowProcW(wnd, msg, wp, lp);
  }
}

}  // namespace plat::win
