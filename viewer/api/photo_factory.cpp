#include "api/photo_factory.h"

#include <new>

#include "api/photo_types.h"
#include "lxviewer/lxviewer.h"

// The format classes. Each adds its header here and one row to kClasses.
#if __has_include("formats/bmp_photo.h")
#include "formats/bmp_photo.h"
#define LX_HAVE_BMP_PHOTO 1
#endif
#if __has_include("formats/jpeg_photo.h")
#include "formats/jpeg_photo.h"
#define LX_HAVE_JPEG_PHOTO 1
#endif
#if __has_include("formats/gif_photo.h")
#include "formats/gif_photo.h"
#define LX_HAVE_GIF_PHOTO 1
#endif
#if __has_include("formats/png_photo.h")
#include "formats/png_photo.h"
#define LX_HAVE_PNG_PHOTO 1
#endif
#if __has_include("formats/tiff_photo.h")
#include "formats/tiff_photo.h"
#define LX_HAVE_TIFF_PHOTO 1
#endif

namespace {

using PhotoMaker = CPhotoBase *(*)(HWND view);

// Allocation failure is a result: neither the allocation nor a constructor
// that runs out of memory may throw out of the component.
template <typename PhotoClass>
CPhotoBase *Make(HWND view) {
  try {
    return new (std::nothrow) PhotoClass(view);
  } catch (...) {
    return nullptr;
  }
}

struct PhotoClassEntry {
  int type;
  PhotoMaker make;
};

constexpr PhotoClassEntry kClasses[] = {
#if defined(LX_HAVE_BMP_PHOTO)
    {kPhotoBmp, &Make<CBmpPhoto>},
#endif
#if defined(LX_HAVE_JPEG_PHOTO)
    {kPhotoJpeg, &Make<CJpegPhoto>},
#endif
#if defined(LX_HAVE_GIF_PHOTO)
    {kPhotoGif, &Make<CGifPhoto>},
#endif
#if defined(LX_HAVE_PNG_PHOTO)
    {kPhotoPng, &Make<CPngPhoto>},
#endif
#if defined(LX_HAVE_TIFF_PHOTO)
    {kPhotoTiff, &Make<CTiffPhoto>},
#endif
    {kPhotoUnknown, nullptr},  // end of the table
};

}  // namespace

CPhotoBase *CreatePhoto(int type, HWND view, uint32_t *failure) {
  uint32_t unused = 0;
  uint32_t &result = failure ? *failure : unused;
  if (!IsOpenablePhotoType(type)) {
    result = LX_E_UNSUPPORTED;
    return nullptr;
  }
  for (const PhotoClassEntry &entry : kClasses) {
    if (entry.make && entry.type == type) {
      CPhotoBase *photo = entry.make(view);
      result = photo ? LX_OK : LX_E_ALLOC;
      return photo;
    }
  }
  result = LX_E_NO_CODEC;
  return nullptr;
}
