/* lxviewer.h as a C11 host sees it: every export's type is usable. */
#include "lxviewer/lxviewer.h"

/* Each signature is written out by hand, so a changed export no longer matches its member and the
   compiler reports it. */
struct Exports {
  LXHANDLE (*init)(void);
  HWND (*createView)(LXHANDLE, HWND, int, int, int, int, COLORREF);
  int (*openFile)(LXHANDLE, LPCWSTR);
  int (*sliderShow)(LXHANDLE, LPCWSTR *, int, int);
  uint32_t (*getFileInfo)(LXHANDLE, LPCWSTR, int *, int *);
  HBITMAP (*getThumbNail)(LXHANDLE, LPCWSTR, int, int);
  uint32_t (*lastOpenResult)(LXHANDLE);
};

/* Listed in the order of the members, since the initialisers are positional. Taking the addresses
   also makes the linker find every export named here. */
static const struct Exports kExports = {zrLxInit, zrLxCreateView, zrLxOpenFile, zrLxSliderShow,
                                        zrLxGetFileInfo, zrLxGetThumbNail, lxHostLastOpenResult};

int HeaderCheck(void) {
  const unsigned messages[] = {WM_PHOTO_LOADSTART, WM_PHOTO_REDRAW, WM_PHOTO_LOADDONE, WM_VIEW_SLIDESHOWSTOP};
  return kExports.init != 0 && messages[2] == 0x4CA && LX_E_CANNOT_OPEN == 0x80000003u;
}
