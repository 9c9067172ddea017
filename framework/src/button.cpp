// CButton: a child window of a superclass of the built-in "BUTTON" class,
// so the built-in procedure handles pressing and drawing and Default()
// reaches it.
#include "afx/framework.h"

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT &rect, CWnd *parent, UINT id) {
  return CWnd::Create(WC_BUTTONW, caption, style | WS_CHILD, rect, parent, id);
}
