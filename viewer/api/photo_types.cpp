/*
 * Finds a path's format by searching a small extension table, and separately says which formats
 * can be opened: PCX passes the first check but not the second.
 */
#include "api/photo_types.h"

namespace {

struct ExtensionEntry {
  LPCWSTR extension;
  PhotoType type;
};

constexpr ExtensionEntry kExtensions[] = {
    {u"JPG", kPhotoJpeg}, {u"JPEG", kPhotoJpeg}, {u"BMP", kPhotoBmp},   {u"GIF", kPhotoGif},
    {u"PCX", kPhotoPcx},  {u"PNG", kPhotoPng},   {u"TIFF", kPhotoTiff}, {u"TIF", kPhotoTiff},
};

}  // namespace

PhotoType PhotoTypeFromPath(LPCWSTR path) {
  if (!path) return kPhotoUnknown;
  LPCWSTR dot = wcsrchr16(path, u'.');
  if (!dot) return kPhotoUnknown;
  // In "a.b\photo" the last dot belongs to the folder, so "b\photo" is compared and matches no
  // entry.
  LPCWSTR extension = dot + 1;
  for (const ExtensionEntry &entry : kExtensions) {
    if (lstrcmpiW(extension, entry.extension) == 0) return entry.type;
  }
  return kPhotoUnknown;
}

bool IsOpenablePhotoType(int type) {
  switch (type) {
    case kPhotoBmp:
    case kPhotoJpeg:
    case kPhotoGif:
    case kPhotoPng:
    case kPhotoTiff:
      return true;
    default:
      return false;
  }
}
