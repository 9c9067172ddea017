// The window-class framework the component's windows derive from: CWnd,
// CButton, the device-context classes and a UTF-16 CString.
//
// Dispatch is plain virtual: a window class overrides WindowProc, handles
// the messages it wants and passes the rest to its base class's WindowProc,
// which ends in Default() (the window class's own procedure). There are no
// message-map macros.
#pragma once

#include <string>

#include "afx/owners.h"  // the handle owners that stand beside CDC
#include "plat/platform.h"

#if defined(LXFRAMEWORK_BUILD)
#define AFXAPI __attribute__((visibility("default")))
#else
#define AFXAPI
#endif

class CWnd;

// ------------------------------------------------------------------ CString
class AFXAPI CString {
 public:
  CString() = default;
  CString(LPCWSTR s);  // NOLINT: implicit, like a string literal
  CString(const CString &) = default;
  CString &operator=(const CString &) = default;
  CString &operator=(LPCWSTR s);

  operator LPCWSTR() const { return text_.c_str(); }  // NOLINT
  LPCWSTR GetString() const { return text_.c_str(); }
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  WCHAR GetAt(int i) const { return text_[static_cast<size_t>(i)]; }

  CString &operator+=(LPCWSTR s);
  CString &operator+=(WCHAR c);
  friend CString operator+(const CString &a, LPCWSTR b);
  bool operator==(LPCWSTR other) const;
  bool operator!=(LPCWSTR other) const { return !(*this == other); }

  // printf-style formatting into the string, as wsprintfW understands it
  // (%d %u %x %s %c ...), without a length limit.
  void Format(LPCWSTR format, ...);

  int Find(WCHAR c, int start = 0) const;
  int Find(LPCWSTR s, int start = 0) const;
  int ReverseFind(WCHAR c) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  void MakeUpper();
  int Compare(LPCWSTR other) const;
  int CompareNoCase(LPCWSTR other) const;

 private:
  std::u16string text_;
};

// --------------------------------------------------------- device contexts
// A CDC wraps an HDC. The base class releases only a device context it
// made itself (CreateCompatibleDC); the derived classes own theirs.
class AFXAPI CDC {
 public:
  CDC() = default;
  explicit CDC(HDC dc) : m_hDC(dc) {}
  // Deletes a device context that CreateCompatibleDC made; any other
  // (attached, or owned by a derived class) is left alone.
  virtual ~CDC();
  CDC(const CDC &) = delete;
  CDC &operator=(const CDC &) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }  // NOLINT
  void Attach(HDC dc) { m_hDC = dc; }
  HDC Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    ownsDC_ = false;
    return dc;
  }

  HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
  BOOL BitBlt(int x, int y, int w, int h, CDC *src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  int FillRect(const RECT *rc, HBRUSH brush) { return ::FillRect(m_hDC, rc, brush); }
  void FillSolidRect(const RECT *rc, COLORREF colour);
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  int DrawText(LPCWSTR text, int count, LPRECT rc, UINT format) {
    return ::DrawTextW(m_hDC, text, count, rc, format);
  }
  BOOL ExtTextOut(int x, int y, UINT options, const RECT *rc, LPCWSTR text, UINT count, const int *dx) {
    return ::ExtTextOutW(m_hDC, x, y, options, rc, text, count, dx);
  }
  BOOL CreateCompatibleDC(CDC *dc);  // owned: deleted by DeleteDC or the destructor
  BOOL DeleteDC();

  HDC m_hDC = nullptr;

 private:
  bool ownsDC_ = false;  // made by CreateCompatibleDC
};

// BeginPaint / EndPaint around the object's life.
class AFXAPI CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd *wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 private:
  HWND wnd_ = nullptr;
};

// GetDC / ReleaseDC around the object's life.
class AFXAPI CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd *wnd);
  ~CClientDC() override;

 private:
  HWND wnd_ = nullptr;
};

// GetWindowDC / ReleaseDC around the object's life.
class AFXAPI CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd *wnd);
  ~CWindowDC() override;

 private:
  HWND wnd_ = nullptr;
};

// ------------------------------------------------------------------- CWnd
class AFXAPI CWnd {
 public:
  CWnd() = default;
  // Destroys the window if it still exists.
  virtual ~CWnd();
  CWnd(const CWnd &) = delete;
  CWnd &operator=(const CWnd &) = delete;

  // The framework's default window class: asks for double clicks
  // (CS_DBLCLKS) and has no background brush.
  static LPCWSTR DefaultClassName();

  // Creates the window and attaches it to this object before WM_NCCREATE
  // and WM_CREATE reach WindowProc. className null = the default class.
  // A child window gets WS_CHILD when parent is given and WS_POPUP is not
  // in the style. Returns FALSE when creation fails.
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                      UINT id);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT &rect,
                HWND parent, UINT id);
  virtual BOOL DestroyWindow();

  // The object of a native window made by the framework; null otherwise.
  static CWnd *FromHandle(HWND wnd);

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT

  // The window procedure. Overrides handle their messages and pass the
  // rest on to the base class. The base class reflects WM_DRAWITEM to the
  // child CWnd it names (DrawItem) and sends everything else to Default().
  virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
  // The window class's own handling of the message being processed.
  LRESULT Default();
  // Owner-draw request reflected from the parent; base does nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  // Called after the window is gone (WM_NCDESTROY); base does nothing.
  virtual void PostNcDestroy();
  // Runtime class name, as the framework's runtime class information gives it.
  virtual const char *GetRuntimeClassName() const { return "CWnd"; }

  // Helpers around the platform calls on m_hWnd.
  CWnd *GetParent() const;
  BOOL GetClientRect(LPRECT rc) const { return ::GetClientRect(m_hWnd, rc); }
  BOOL GetWindowRect(LPRECT rc) const { return ::GetWindowRect(m_hWnd, rc); }
  BOOL SetWindowPos(const CWnd *after, int x, int y, int cx, int cy, UINT flags);
  BOOL MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, x, y, w, h, repaint);
  }
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT *rc, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rc, erase); }
  BOOL RedrawWindow(const RECT *rc = nullptr, HRGN rgn = nullptr, UINT flags = RDW_INVALIDATE) {
    return ::RedrawWindow(m_hWnd, rc, rgn, flags);
  }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
  void GetWindowText(CString &text) const;
  LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return ::SendMessageW(m_hWnd, msg, wp, lp); }
  BOOL PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return ::PostMessageW(m_hWnd, msg, wp, lp); }
  int SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw); }
  void ClientToScreen(LPPOINT pt) const { ::ClientToScreen(m_hWnd, pt); }
  void ClientToScreen(LPRECT rc) const;
  void ScreenToClient(LPPOINT pt) const { ::ScreenToClient(m_hWnd, pt); }
  void ScreenToClient(LPRECT rc) const;
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  void SetFont(HFONT font, BOOL redraw = TRUE) {
    ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  }
  HFONT GetFont() const { return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }
  HDC GetDC() { return ::GetDC(m_hWnd); }
  int ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }
  CWnd *SetFocus();
  static CWnd *GetFocus();

  HWND m_hWnd = nullptr;

 protected:
  // The class procedure that Default() calls (DefWindowProcW for the
  // default class, the built-in button's procedure for CButton).
  WNDPROC superProc_ = nullptr;

 private:
  friend struct CWndAccess;
  UINT curMsg_ = 0;
  WPARAM curWp_ = 0;
  LPARAM curLp_ = 0;
};

// ----------------------------------------------------------------- CButton
// A push button on the built-in button class; with BS_OWNERDRAW its
// parent's WM_DRAWITEM reaches DrawItem.
class AFXAPI CButton : public CWnd {
 public:
  // The button's own creation; the window's general one stays callable.
  using CWnd::Create;
  BOOL Create(LPCWSTR caption, DWORD style, const RECT &rect, CWnd *parent, UINT id);
  const char *GetRuntimeClassName() const override { return "CButton"; }
  UINT GetState() const { return static_cast<UINT>(::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0)); }
  void SetState(BOOL pushed) { ::SendMessageW(m_hWnd, BM_SETSTATE, pushed, 0); }
};
