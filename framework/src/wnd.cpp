// CWnd: creation, the framework's window procedure, destruction.
//
// A window is attached to its object before any message reaches the
// object's WindowProc: CreateEx passes the object through lpCreateParams
// and pushes it on the calling thread's list of objects being created;
// the first message for the new window (WM_NCCREATE) finds it there and
// enters it in the window map.
#include <vector>

#include "afx/framework.h"
#include "window_classes.h"
#include "window_map.h"

// Reaches the private message record of a CWnd.
struct CWndAccess {
  struct Message {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  static Message Swap(CWnd *wnd, const Message &next) {
    Message previous{wnd->curMsg_, wnd->curWp_, wnd->curLp_};
    wnd->curMsg_ = next.msg;
    wnd->curWp_ = next.wp;
    wnd->curLp_ = next.lp;
    return previous;
  }
};

namespace afx {
namespace {

// Objects whose windows this thread is creating, innermost last (a
// WM_CREATE handler may create child windows).
thread_local std::vector<CWnd *> t_creating;

class CreationScope {
 public:
  explicit CreationScope(CWnd *wnd) { t_creating.push_back(wnd); }
  ~CreationScope() { t_creating.pop_back(); }
  CreationScope(const CreationScope &) = delete;
  CreationScope &operator=(const CreationScope &) = delete;
};

// The object for a window that is not in the map yet: the innermost
// object this thread is creating, when it has no window yet and, for the
// creation messages, is the one the creation parameters name.
CWnd *AttachPending(HWND wnd, UINT msg, LPARAM lp) {
  if (t_creating.empty()) return nullptr;
  CWnd *candidate = t_creating.back();
  if (candidate->m_hWnd) return nullptr;
  if ((msg == WM_NCCREATE || msg == WM_CREATE) && lp) {
    const auto *cs = reinterpret_cast<const CREATESTRUCTW *>(lp);
    if (cs->lpCreateParams != candidate) return nullptr;
  }
  candidate->m_hWnd = wnd;
  MapWindow(wnd, candidate);
  return candidate;
}

}  // namespace

LRESULT FrameworkWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  CWnd *object = LookupWindow(wnd);
  if (!object) object = AttachPending(wnd, msg, lp);
  if (!object) return DefWindowProcW(wnd, msg, wp, lp);

  const CWndAccess::Message previous = CWndAccess::Swap(object, {msg, wp, lp});
  const LRESULT result = object->WindowProc(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // The window is gone: detach, then let the object act (it may delete
    // itself), and touch it no more.
    UnmapWindow(wnd, object);
    object->m_hWnd = nullptr;
    CWndAccess::Swap(object, previous);
    object->PostNcDestroy();
    return result;
  }
  // A handler may have destroyed the window, and with it the object.
  if (LookupWindow(wnd) == object) CWndAccess::Swap(object, previous);
  return result;
}

}  // namespace afx

CWnd::~CWnd() {
  HWND wnd = m_hWnd;
  if (wnd && IsWindow(wnd)) ::DestroyWindow(wnd);
  // Destroying fails from another thread than the window's; the window
  // then lives on without its object.
  if (m_hWnd) afx::UnmapWindow(m_hWnd, this);
  m_hWnd = nullptr;
}

LPCWSTR CWnd::DefaultClassName() { return afx::DefaultClass().name.c_str(); }

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id) {
  if (parent && !(style & WS_POPUP)) style |= WS_CHILD;
  return CreateEx(0, className, windowName, style, rect, parent ? parent->m_hWnd : nullptr, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT &rect,
                    HWND parent, UINT id) {
  if (m_hWnd) return FALSE;  // one window per object
  afx::FrameworkClass cls;
  if (!afx::ResolveClass(className, &cls)) return FALSE;
  superProc_ = cls.baseProc;
  HWND wnd;
  {
    afx::CreationScope scope(this);
    wnd = ::CreateWindowExW(exStyle, cls.name.c_str(), windowName, style, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, parent,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, this);
  }
  // A window refused during creation was destroyed again and detached.
  return wnd && m_hWnd == wnd ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

CWnd *CWnd::FromHandle(HWND wnd) { return afx::LookupWindow(wnd); }

LRESULT CWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRAWITEM && lp) {
    // Owner-draw requests go to the object of the control that asks.
    auto *dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lp);
    if (CWnd *child = FromHandle(dis->hwndItem)) {
      child->DrawItem(dis);
      return TRUE;
    }
  }
  return CallWindowProcW(superProc_ ? superProc_ : DefWindowProcW, m_hWnd, msg, wp, lp);
}

LRESULT CWnd::Default() {
  return CallWindowProcW(superProc_ ? superProc_ : DefWindowProcW, m_hWnd, curMsg_, curWp_, curLp_);
}

void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}

void CWnd::PostNcDestroy() {}
