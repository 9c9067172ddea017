// Turning decoded samples into the upright layout, once, right after the
// decode: a JPEG plane (one byte a sample) or 24-bit pixel rows. Everything
// after the decode then works on an upright picture as on one stored
// upright.
//
// The target is the upright picture: target (u, v) = source (x, y) with
// (x, y) from the orientation's map (orientation.h). A quarter turn or
// transposition exchanges the sizes: a w x h source gives h x w.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/orientation.h"

// src: w x h samples of `bytes` bytes (1 or 3), rows srcStride apart; dst
// rows dstStride apart. Returns false, writing nothing, for another sample
// size, a size below 1 or a stride too short for its row.
bool OrientSamples(const uint8_t *src, size_t srcStride, int w, int h, int bytes, orient::Map map, uint8_t *dst,
                   size_t dstStride);

// Moves a one-byte plane half a sample on: each sample becomes the rounded
// mean of itself and the next one along x (and then along y), the last one
// staying as it is. A chroma plane at half resolution mirrored along a
// side of odd length needs it: each of its samples then covers the halves
// of two of the stored ones.
void ShiftHalfSample(uint8_t *plane, size_t stride, int cols, int rows, bool alongX, bool alongY);

// Fills a one-byte plane of cols x rows beyond its realCols x realRows
// samples with the last real column and then the last real row, as the
// codec pads the planes it writes (filters reading past the edge see the
// picture's edge).
void PadPlane(uint8_t *plane, size_t stride, int realCols, int realRows, int cols, int rows);
