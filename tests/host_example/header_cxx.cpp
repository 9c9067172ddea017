// lxviewer.h on its own in a C++ host: it brings the platform
// declarations it needs and LxViewerApi.
#include "lxviewer/lxviewer.h"

int HeaderCheck() {
  LxViewerApi api;
  return api.Init == nullptr && WM_PHOTO_LOADDONE == 0x4CA ? 1 : 0;
}
