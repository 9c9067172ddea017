/* The component's interface for hosts: the nineteen exports (C linkage,
 * looked up by name after LoadLibraryW) and, apart from them, the host
 * extension call this implementation adds. The header compiles as C11 and
 * as C++; LxViewerApi, which resolves every entry point of a loaded
 * component, is C++ only.
 *
 * Hosts set up the platform first (screen, clock, registry, memory) and
 * then load the component with LoadLibraryW(u"...\\lxviewer.dll"); they do
 * not link it directly. examples/minimal_host.cpp is a complete host.
 *
 * Units and conventions of every export:
 * - h is the viewer handle zrLxInit returned. A null, destroyed or made-up
 *   handle makes an export do nothing and return its failure value (0, a
 *   null handle, or a result code where the export reports one).
 * - Paths are zero-terminated UTF-16 strings in the device's style
 *   ("\folder\file.jpg", mapped to "/folder/file.jpg"), at most 259
 *   characters; the format is taken from the extension, without regard to
 *   case: .bmp, .jpg/.jpeg, .gif, .png, .tif/.tiff (.pcx is recognised and
 *   never opened).
 * - Sizes and coordinates are pixels; colours are COLORREF, 0x00BBGGRR.
 * - All exports are called on the thread that owns the host window. The
 *   view reports to its parent (the host window) with the messages below,
 *   sent synchronously on that thread.
 * - Result codes are 32-bit: 0 for success, LX_E_* below for failures. */
#ifndef LXVIEWER_LXVIEWER_H
#define LXVIEWER_LXVIEWER_H

#ifdef __cplusplus
#include <cstdint>
#include <type_traits>

#include "plat/platform.h"
#define LX_EXTERN_C extern "C"
#else
#include <stdint.h>
#include <uchar.h>
/* The platform types the exports use, declared as the platform layer
 * declares them (plat/types.h), for hosts written in C. */
typedef struct HWND__ *HWND;
typedef struct HBITMAP__ *HBITMAP;
typedef char16_t WCHAR;
typedef const WCHAR *LPCWSTR;
typedef uint32_t COLORREF;
#ifndef WM_USER
#define WM_USER 0x0400
#endif
#define LX_EXTERN_C extern
#endif

typedef void *LXHANDLE;

#if defined(LXVIEWER_BUILD)
#define LXAPI LX_EXTERN_C __attribute__((visibility("default")))
#else
#define LXAPI LX_EXTERN_C
#endif

/* ---- the device interface (nineteen exports) */

/* A new viewer handle with no view, no photo and no demonstration window;
 * null when memory is exhausted. */
LXAPI LXHANDLE zrLxInit(void);

/* Creates the view window, a child of `parent` at (x, y) of its client
 * area, width x height pixels, background colour `background` (the strips
 * around a picture). Returns the view's window handle, or null when it
 * cannot be made or when the handle already has a view window (which then
 * stays as it is). */
LXAPI HWND zrLxCreateView(LXHANDLE h, HWND parent, int x, int y, int width, int height, COLORREF background);

/* Opens a picture in the view: the previous photo goes (unless it is still
 * loading: then the request is dropped) and a worker thread loads the new
 * one. Always returns 0. The host hears WM_PHOTO_LOADSTART, WM_PHOTO_REDRAW
 * as bands arrive (JPEG) and WM_PHOTO_LOADDONE with the load's result in
 * lParam (0 = shown). Needs the view: without it nothing is opened. */
LXAPI int zrLxOpenFile(LXHANDLE h, LPCWSTR path);

/* Starts a slideshow in the view over `count` paths from index `first`
 * (0 <= first < count), one picture every zrLxSetSliderTime interval with
 * the zrLxSetEffect transition. Always returns 0. A tap on the view ends
 * it; the host then hears WM_VIEW_SLIDESHOWSTOP (wParam: the last path). */
LXAPI int zrLxSliderShow(LXHANDLE h, LPCWSTR *paths, int count, int first);

/* The slideshow's interval in milliseconds (default 4000), for slideshows
 * started afterwards. Always returns 0. */
LXAPI int zrLxSetSliderTime(LXHANDLE h, int milliseconds);

/* Zooms the picture one step of 1.5 in (zoomIn nonzero) or out (0).
 * Always returns 0; the view repaints (WM_PHOTO_REDRAW reason 2). */
LXAPI int zrLxZoom(LXHANDLE h, int zoomIn);

/* Shows the picture one to one (one picture pixel per screen pixel).
 * Always returns 0. */
LXAPI int zrLxZoom10(LXHANDLE h);

/* Turns the picture to `degrees`, counted from the picture as stored (an
 * absolute angle: a multiple of 90, -90 being 270; other angles change
 * nothing). Always returns 0; refused while an animation or page sequence
 * still runs. */
LXAPI int zrLxRotate(LXHANDLE h, int degrees);

/* The number of transition effects: 12. Needs no handle. */
LXAPI int zrLxGetEffectNum(void);

/* The slideshow's transition, 0 to 11 (0: none). Always returns 0. */
LXAPI int zrLxSetEffect(LXHANDLE h, int effect);

/* Opens the effect demonstration window on `parent`: the pictures `first`
 * and `second` alternate through transition `effect` (0 to 11). A running
 * demonstration is replaced. Always returns 0. */
LXAPI int zrLxEffectDemo(LXHANDLE h, HWND parent, LPCWSTR first, LPCWSTR second, int effect);

/* Closes the effect demonstration window, if any. Always returns 0. */
LXAPI int zrLxEffectStop(LXHANDLE h);

/* Writes the open picture's full-resolution size in pixels through the two
 * pointers; writes nothing without a picture. Always returns 0. */
LXAPI int zrLxGetPhotoSize(LXHANDLE h, int *width, int *height);

/* Writes the zoom in percent (the factor times 100, truncated) and the
 * picture pixel (x, y) shown at the left and top of the display buffer;
 * writes nothing without a picture. Always returns 0. */
LXAPI int zrLxGetPosInfo(LXHANDLE h, int *zoomPercent, int *x, int *y);

/* 1 when the picture can be zoomed in (zrCanZoomIn) or out (zrCanZoomOut)
 * another step, else 0 (0 without a picture). */
LXAPI int zrCanZoomIn(LXHANDLE h);
LXAPI int zrCanZoomOut(LXHANDLE h);

/* A thumbnail of the file stretched to exactly width x height pixels (at
 * least 1 each; each format bounds the size, GIF, PNG and TIFF at 4096 a
 * side), in the screen's format, or null when the file cannot be read or
 * the size is out of range. Needs no view; the open picture is not
 * touched. The caller owns the bitmap and deletes it with DeleteObject. */
LXAPI HBITMAP zrLxGetThumbNail(LXHANDLE h, LPCWSTR path, int width, int height);

/* The file's picture size without opening it in the view: BMP, JPEG and
 * PNG write width and height (pixels) and return 0; GIF writes them and
 * returns the number of frames; TIFF returns 0 and writes 0 x 0. Failures
 * return a code with the top bit set (or LX_E_MEMORY) and write nothing;
 * LX_E_NOTHING for an extension no format reads. Null pointers are
 * skipped. */
LXAPI uint32_t zrLxGetFileInfo(LXHANDLE h, LPCWSTR path, int *width, int *height);

/* Destroys the handle: the view window, the photo (a running load is
 * stopped and joined) and the demonstration window. Returns 0, or -1 for a
 * null or unknown handle. */
LXAPI int zrLxUnInit(LXHANDLE h);

/* ---- host extension (not part of the device interface) */

/* The result of the handle's last open-file operation: 0 when a load was
 * started (its outcome then arrives as WM_PHOTO_LOADDONE), else the code
 * of the refusal (LX_E_UNSUPPORTED for an extension no format reads,
 * LX_E_NO_VIEW without a view, LX_E_BUSY while the photo still loads...).
 * LX_E_NOTHING for a null or destroyed handle. */
LXAPI uint32_t lxHostLastOpenResult(LXHANDLE h);

/* Photos the right way up. With honour nonzero, every photo the handle
 * opens afterwards (zrLxOpenFile, the slideshow's pictures, zrLxGetThumbNail
 * and zrLxGetFileInfo) is shown upright by the orientation its file
 * records: a JPEG's EXIF orientation (its embedded thumbnail takes the same
 * one) or a TIFF page's Orientation tag, all eight values, the four
 * mirrored ones included. Sizes are then the upright picture's
 * (zrLxGetPhotoSize, zrLxGetFileInfo), zrLxRotate turns from the upright
 * picture, and zoom, pan and one to one (JPEG detail mode too) work on it
 * as on a picture stored upright. A missing, damaged or out-of-range tag
 * means "as stored". With 0, the default, pictures are shown as stored, as
 * on the device. The photo already open stays as it was opened. Returns 0,
 * or LX_E_NOTHING for a null or destroyed handle. */
LXAPI uint32_t lxHostSetOrientation(LXHANDLE h, int honour);

/* Messages the view sends to its parent (numbers as on the device). */
#define WM_PHOTO_LOADSTART (WM_USER + 200)    /* a load started; wParam: the photo */
#define WM_PHOTO_REDRAW (WM_USER + 201)       /* wParam: 1 rows, 2 zoom, 3 pan, 4 turn; lParam: RECT * */
#define WM_PHOTO_LOADDONE (WM_USER + 202)     /* a load ended; lParam: 0 or its result code */
#define WM_VIEW_SLIDESHOWSTOP (WM_USER + 203) /* a tap ended the slideshow; wParam: the last path */
#define WM_EFFECT_DONE (WM_USER + 900)

/* Result codes. */
#define LX_OK 0u
#define LX_E_NOTHING 0x80000001u     /* no view or no picture to act on; unsupported extension */
#define LX_E_CANNOT_OPEN 0x80000003u /* the file cannot be opened */
#define LX_E_UNSUPPORTED 0x80000005u /* unsupported format, not a valid file, or refused by the codec */
#define LX_E_ALLOC 0x80000006u       /* an object allocation failed */
#define LX_E_NO_VIEW 0x80000007u     /* zrLxOpenFile without a view */
#define LX_E_NO_CODEC 0x80000008u    /* codec library, entry point or decoder missing */
#define LX_E_KIND 0x80000009u        /* unsupported kind of picture */
#define LX_E_BUSY 0x8000000Au        /* the photo is loading, or nothing is decoded */
#define LX_E_MEMORY 5119u            /* not enough memory (BMP, JPEG) */
#define LX_E_OUTOFMEMORY 0x8007000Eu /* not enough memory (PNG, TIFF) */
#define LX_E_FAIL 0xFFFFFFFFu        /* read or codec failure */

#ifdef __cplusplus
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

  // True when every entry point was found in `module` (a handle from
  // LoadLibraryW); a missing one stays null.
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
#endif

#endif /* LXVIEWER_LXVIEWER_H */
