// The window classes the framework creates its windows with. Every one of
// them has the framework's procedure, which routes messages to the CWnd;
// what the class would do itself (its "base procedure") is what Default()
// calls.
#pragma once

#include <string>

#include "afx/framework.h"

namespace afx {

// The procedure of every framework class.
LRESULT FrameworkWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

struct FrameworkClass {
  std::u16string name;  // the class to create the window with
  WNDPROC baseProc = nullptr;
};

// The default class, registered on first use.
const FrameworkClass &DefaultClass();

// The framework class for a class name: the default class for its own
// name, else a superclass of the named class (registered once, with the
// named class's styles and brush and the framework's procedure, the named
// class's procedure becoming the base). False when no such class exists.
bool ResolveClass(LPCWSTR className, FrameworkClass *out);

}  // namespace afx
