// CWnd's helpers around the platform calls.
#include <vector>

#include "afx/framework.h"

// Null also when the parent is not in the window map.
CWnd *CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

BOOL CWnd::SetWindowPos(const CWnd *after, int x, int y, int cx, int cy, UINT flags) {
  // A null 'after' means the top of the Z order, unless flags holds SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : HWND_TOP, x, y, cx, cy, flags);
}

void CWnd::GetWindowText(CString &text) const {
  const int length = ::GetWindowTextLengthW(m_hWnd);
  // The extra element holds the terminator: 5 characters need 6, an empty text 1.
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
  text = buffer.data();
}

void CWnd::ClientToScreen(LPRECT rc) const {
  if (!rc) return;
  POINT corners[2] = {{rc->left, rc->top}, {rc->right, rc->bottom}};
  ::ClientToScreen(m_hWnd, &corners[0]);
  ::ClientToScreen(m_hWnd, &corners[1]);
  *rc = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CWnd::ScreenToClient(LPRECT rc) const {
  if (!rc) return;
  POINT corners[2] = {{rc->left, rc->top}, {rc->right, rc->bottom}};
  ::ScreenToClient(m_hWnd, &corners[0]);
  ::ScreenToClient(m_hWnd, &corners[1]);
  *rc = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetStyle();
  // Removal comes first, so a bit in both masks ends up set: style 5, remove 4, add 6 gives 7.
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
  // SWP_FRAMECHANGED, for instance, makes the system recalculate the frame for the new style.
  if (flags) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

// The result is the previous focus window's object, not this one.
CWnd *CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

CWnd *CWnd::GetFocus() { return FromHandle(::GetFocus()); }
