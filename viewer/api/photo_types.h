// The format of a picture file, taken from its path's extension. The same
// table serves opening, thumbnails, file information and the slideshow.
#pragma once

#include "photo/photo_base.h"

// The format code of path: the text after its last '.', compared without
// regard to letter case. kPhotoUnknown for a null path, a path without '.'
// or an extension the table lacks. "PCX" is recognised (kPhotoPcx) though
// no class reads it.
PhotoType PhotoTypeFromPath(LPCWSTR path);

// True for the codes that name a photo class (BMP, JPEG, GIF, PNG, TIFF).
bool IsOpenablePhotoType(int type);
