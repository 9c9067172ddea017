// Window classes: registration and lookup by name or atom.
#pragma once

#include <memory>

#include "window/win_state.h"

namespace plat::win {

// Under the lock: the class a name (or an atom passed as a name) refers
// to, with the built-in classes registered on first use; null if none.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR name);

// The built-in push button's procedure (button.cpp).
LRESULT ButtonProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace plat::win
