// Entry points of zrJpegDec. Files are read through the platform
// (CreateFileW, ReadFile), so device-style paths map as everywhere else.
#include <memory>
#include <new>

#include "jpeg_decoder.h"
#include "zr/codec_abi.h"
#include "zr/plugin_file.h"

namespace {

// A failed open yields null rather than an exception; the Decoder calls this through the pointer
// it gets in zrJPEGDecInit.
std::unique_ptr<ZrByteSource> OpenPlatformFile(const char16_t *path) {
  auto file = std::make_unique<ZrFileSource>();
  if (!file->Open(path)) return nullptr;
  return file;
}

zrjpeg::Decoder *AsDecoder(ZRHANDLE h) { return static_cast<zrjpeg::Decoder *>(h); }

}  // namespace

ZR_EXPORT ZRRESULT zrJPEGDecInit(ZRHANDLE *decoder) {
  if (!decoder) return kZrUnsupported;
  *decoder = nullptr;
  // The constructor or the allocation may throw, and no exception may cross the exported
  // interface. The handle is already null by then, so a failed call leaves no stale pointer
  // behind.
  try {
    *decoder = new zrjpeg::Decoder(OpenPlatformFile);
  } catch (...) {
    return kZrOutOfMemory;
  }
  return kZrOk;
}

ZR_EXPORT ZRRESULT zrJPEGDecUninit(ZRHANDLE decoder) {
  // Deleting null does nothing, so a handle left null by a failed zrJPEGDecInit can be passed
  // here.
  delete AsDecoder(decoder);
  return kZrOk;
}

ZR_EXPORT ZRRESULT zrJPEGDecSetParameter(ZRHANDLE decoder, uint32_t id, uintptr_t value) {
  if (!decoder) return kZrUnsupported;
  try {
    return AsDecoder(decoder)->SetParameter(id, value);
  } catch (...) {
    return kZrOutOfMemory;  // only allocation can throw here
  }
}

ZR_EXPORT ZRRESULT zrJPEGDecGetParameter(ZRHANDLE decoder, uint32_t id, void *out) {
  if (!decoder) return kZrUnsupported;
  try {
    return AsDecoder(decoder)->GetParameter(id, out);
  } catch (...) {
    return kZrOutOfMemory;
  }
}

ZR_EXPORT ZRRESULT zrJPEGDecProcess(ZRHANDLE decoder, ZrInput *input, ZrJpegPlanes *planes, ZrJpegInfo *info) {
  if (!decoder) return kZrUnsupported;
  try {
    // Only the handle is checked here; input, planes and info reach the Decoder as given, null or
    // not.
    return AsDecoder(decoder)->Process(input, planes, info);
  } catch (...) {
    return kZrOutOfMemory;
  }
}
