// CDC and the device-context owners CPaintDC, CClientDC and CWindowDC.
#include "afx/framework.h"

void CDC::FillSolidRect(const RECT *rc, COLORREF colour) {
  if (!rc) return;
  // Leaves the background colour set, as callers of this helper expect.
  ::SetBkColor(m_hDC, colour);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
}

BOOL CDC::CreateCompatibleDC(CDC *dc) {
  if (m_hDC) return FALSE;  // already holds a device context
  m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  ownsDC_ = m_hDC != nullptr;
  return m_hDC ? TRUE : FALSE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  ownsDC_ = false;
  return ok;
}

CDC::~CDC() {
  if (ownsDC_ && m_hDC) ::DeleteDC(m_hDC);
}

CPaintDC::CPaintDC(CWnd *wnd) : wnd_(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::BeginPaint(wnd_, &m_ps); }

CPaintDC::~CPaintDC() {
  if (m_hDC) ::EndPaint(wnd_, &m_ps);
  m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd *wnd) : wnd_(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetDC(wnd_); }

CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(wnd_, m_hDC);
  m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd *wnd) : wnd_(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetWindowDC(wnd_); }

CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(wnd_, m_hDC);
  m_hDC = nullptr;
}
