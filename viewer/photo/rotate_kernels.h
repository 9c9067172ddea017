// Quarter and half turns of a pixel buffer. Rows are top first; the
// caller gives both strides. Rotation 90 is a quarter turn counter-
// clockwise, 270 clockwise:
//   90:  source (x, y) -> target column y of row w - 1 - x  (w rows of h)
//   180: source (x, y) -> target column w - 1 - x of row h - 1 - y
//   270: source (x, y) -> target column h - 1 - y of row x  (w rows of h)
// At 8 bits per pixel and more whole pixels are copied; below 8 bits each
// pixel is moved on its own, most significant bits first, and the bits of
// a target row beyond its last pixel are 0.
#pragma once

#include <cstdint>

// The 16-bit quarter turns of the whole process use the processor's best
// kernels (AVX2 where it has them; the default) or the portable ones
// (SSE2 on x86-64, plain copies elsewhere). Both give the same pixels;
// tests run both.
enum class RotateKernels { kBest, kPortable };
void UseRotateKernels(RotateKernels kernels);

// Bytes the target needs for a w x h source turned by rotation.
uint64_t RotatedBytes(int bitsPerPixel, int w, int h, int rotation);

// False (nothing written) for an unsupported depth or rotation, a size
// below 1, or a block too small for its stride and rows.
bool RotatePixels(const uint8_t *src, uint64_t srcBytes, uint64_t srcStride, int w, int h, int bitsPerPixel,
                  int rotation, uint8_t *dst, uint64_t dstBytes, uint64_t dstStride);
