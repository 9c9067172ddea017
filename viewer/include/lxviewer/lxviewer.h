// The component's interface for hosts: the nineteen exports (C linkage,
// looked up by name after LoadLibraryW) and, apart from them, the host
// extension calls this implementation adds.
//
// Hosts set up the platform first (screen, clock, registry, memory) and
// then load the component with LoadLibraryW(u"...\\lxviewer.dll"); they do
// not link it directly. LxViewerApi below resolves every entry point.
#pragma once

#include <cstdint>
#include <type_traits>

#include "plat/platform.h"

typedef void *LXHANDLE;

#if defined(LXVIEWER_BUILD)
#define LXAPI extern "C" __attribute__((visibility("default")))
#else
#define LXAPI extern "C"
#endif

// ---- the device interface (nineteen exports)
LXAPI LXHANDLE zrLxInit(void);
// parent: the host window the view becomes a child of; colour 0x00BBGGRR.
LXAPI HWND zrLxCreateView(LXHANDLE h, HWND parent, int x, int y, int width, int height, COLORREF background);
LXAPI int zrLxOpenFile(LXHANDLE h, LPCWSTR path);
LXAPI int zrLxSliderShow(LXHANDLE h, LPCWSTR *paths, int count, int first);
LXAPI int zrLxSetSliderTime(LXHANDLE h, int milliseconds);
LXAPI int zrLxZoom(LXHANDLE h, int zoomIn);
LXAPI int zrLxZoom10(LXHANDLE h);
LXAPI int zrLxRotate(LXHANDLE h, int degrees);
LXAPI int zrLxGetEffectNum(void);
LXAPI int zrLxSetEffect(LXHANDLE h, int effect);
LXAPI int zrLxEffectDemo(LXHANDLE h, HWND parent, LPCWSTR first, LPCWSTR second, int effect);
LXAPI int zrLxEffectStop(LXHANDLE h);
LXAPI int zrLxGetPhotoSize(LXHANDLE h, int *width, int *height);
LXAPI int zrLxGetPosInfo(LXHANDLE h, int *zoomPercent, int *x, int *y);
LXAPI int zrCanZoomIn(LXHANDLE h);
LXAPI int zrCanZoomOut(LXHANDLE h);
// The caller owns the bitmap and deletes it with DeleteObject.
LXAPI HBITMAP zrLxGetThumbNail(LXHANDLE h, LPCWSTR path, int width, int height);
LXAPI uint32_t zrLxGetFileInfo(LXHANDLE h, LPCWSTR path, int *width, int *height);
LXAPI int zrLxUnInit(LXHANDLE h);

// ---- host extension (not part of the device interface)
// The result of the handle's last open-file operation: 0 when a load was
// started (its outcome then arrives as WM_PHOTO_LOADDONE), else the code
// of the refusal (0x80000005 unsupported extension, 0x80000007 no view...).
// 0x80000001 for a null or destroyed handle.
LXAPI uint32_t lxHostLastOpenResult(LXHANDLE h);
// Photos the right way up. With honour nonzero, every photo the handle
// opens afterwards (zrLxOpenFile, the slideshow's pictures, zrLxGetThumbNail
// and zrLxGetFileInfo) is shown upright by the orientation its file
// records: a JPEG's EXIF orientation (the embedded thumbnail takes it too)
// or a TIFF page's Orientation tag, all eight values, the mirrored ones
// included. Sizes are then the upright picture's (zrLxGetPhotoSize,
// zrLxGetFileInfo), zrLxRotate turns from the upright picture, and zoom,
// pan and one to one work on it as on a picture stored upright. A missing,
// damaged or out-of-range tag means "as stored". With 0 (the default),
// pictures are shown as stored, as on the device. The photo already open
// keeps how it was opened. Returns 0, or 0x80000001 for a null or
// destroyed handle.
LXAPI uint32_t lxHostSetOrientation(LXHANDLE h, int honour);

// Messages the view sends to its parent (numbers as on the device).
#define WM_PHOTO_LOADSTART (WM_USER + 200)
#define WM_PHOTO_REDRAW (WM_USER + 201)
#define WM_PHOTO_LOADDONE (WM_USER + 202)
#define WM_VIEW_SLIDESHOWSTOP (WM_USER + 203)
#define WM_EFFECT_DONE (WM_USER + 900)

// Result codes.
#define LX_OK 0u
#define LX_E_NOTHING 0x80000001u
#define LX_E_CANNOT_OPEN 0x80000003u
#define LX_E_UNSUPPORTED 0x80000005u
#define LX_E_ALLOC 0x80000006u
#define LX_E_NO_VIEW 0x80000007u
#define LX_E_NO_CODEC 0x80000008u
#define LX_E_KIND 0x80000009u
#define LX_E_BUSY 0x8000000Au
#define LX_E_MEMORY 5119u
#define LX_E_OUTOFMEMORY 0x8007000Eu
#define LX_E_FAIL 0xFFFFFFFFu

// Every entry point, resolved from a loaded component.
struct LxViewerApi {
  decltype(&zrLxInit) Init = nullptr;
  decltype(&zrLxCreateView) CreateView = nullptr;
  decltype(&zrLxOpenFile) OpenFile = nullptr;
  decltype(&zrLxSliderShow) SliderShow = nullptr;
  decltype(&zrLxSetSliderTime) SetSliderTime = nullptr;
  decltype(&zrLxZoom) Zoom = nullptr;
  decltype(&zrLxZoom10) Zoom10 = nullptr;
  decltype(&zrLxRotate) Rotate = nullptr;
  decltype(&zrLxGetEffectNum) GetEffectNum = nullptr;
  decltype(&zrLxSetEffect) SetEffect = nullptr;
  decltype(&zrLxEffectDemo) EffectDemo = nullptr;
  decltype(&zrLxEffectStop) EffectStop = nullptr;
  decltype(&zrLxGetPhotoSize) GetPhotoSize = nullptr;
  decltype(&zrLxGetPosInfo) GetPosInfo = nullptr;
  decltype(&zrCanZoomIn) CanZoomIn = nullptr;
  decltype(&zrCanZoomOut) CanZoomOut = nullptr;
  decltype(&zrLxGetThumbNail) GetThumbNail = nullptr;
  decltype(&zrLxGetFileInfo) GetFileInfo = nullptr;
  decltype(&zrLxUnInit) UnInit = nullptr;
  decltype(&lxHostLastOpenResult) LastOpenResult = nullptr;
  decltype(&lxHostSetOrientation) SetOrientation = nullptr;

  // True when every entry point was found.
  bool Resolve(HMODULE module) {
    bool ok = true;
    auto get = [&](auto &slot, const char16_t *name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(GetProcAddressW(module, name));
      ok = ok && slot != nullptr;
    };
    get(Init, u"zrLxInit");
    get(CreateView, u"zrLxCreateView");
    get(OpenFile, u"zrLxOpenFile");
    get(SliderShow, u"zrLxSliderShow");
    get(SetSliderTime, u"zrLxSetSliderTime");
    get(Zoom, u"zrLxZoom");
    get(Zoom10, u"zrLxZoom10");
    get(Rotate, u"zrLxRotate");
    get(GetEffectNum, u"zrLxGetEffectNum");
    get(SetEffect, u"zrLxSetEffect");
    get(EffectDemo, u"zrLxEffectDemo");
    get(EffectStop, u"zrLxEffectStop");
    get(GetPhotoSize, u"zrLxGetPhotoSize");
    get(GetPosInfo, u"zrLxGetPosInfo");
    get(CanZoomIn, u"zrCanZoomIn");
    get(CanZoomOut, u"zrCanZoomOut");
    get(GetThumbNail, u"zrLxGetThumbNail");
    get(GetFileInfo, u"zrLxGetFileInfo");
    get(UnInit, u"zrLxUnInit");
    get(LastOpenResult, u"lxHostLastOpenResult");
    get(SetOrientation, u"lxHostSetOrientation");
    return ok;
  }
};
