// Makes the photo object of a format. Every format class is registered in
// one table (photo_factory.cpp); a format whose class is not built yet has
// no row and reports LX_E_NO_CODEC.
#pragma once

#include <cstdint>

#include "photo/photo_base.h"

// A new photo object of the class for type, constructed with the view
// window that will receive its messages (null allowed). Returns null when
// the type names no class (*failure = LX_E_UNSUPPORTED for codes outside
// the table of openable formats, LX_E_NO_CODEC for a format whose class is
// missing) or when the allocation fails (*failure = LX_E_ALLOC). The caller
// owns the object.
CPhotoBase *CreatePhoto(int type, HWND view, uint32_t *failure = nullptr);
