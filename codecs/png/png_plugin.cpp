// Entry points of zrPngDec. Files are read through the platform, so
// device-style paths work.
#include <memory>
#include <new>

#include "png_decoder.h"
#include "zr/codec_abi.h"
#include "zr/plugin_file.h"

namespace {

zrpng::Decoder *AsDecoder(ZRHANDLE h) { return static_cast<zrpng::Decoder *>(h); }

}  // namespace

ZR_EXPORT ZRRESULT zrPNGDecInit(ZRHANDLE *decoder) {
  if (!decoder) return kZrFailed;
  *decoder = new (std::nothrow) zrpng::Decoder(ZrOpenInputFile);
  // The nothrow allocation gives null when memory runs out, so the handle is null exactly when
  // this reports failure.
  return *decoder ? kZrOk : kZrOutOfMemory;
}

ZR_EXPORT ZRRESULT zrPNGDecUninit(ZRHANDLE decoder) {
  delete AsDecoder(decoder);
  return kZrOk;
}

ZR_EXPORT ZRRESULT zrPNGDecGetParameter(ZRHANDLE decoder, ZrInput *input, ZrPngInfo *info) {
  // The input is dereferenced below and so must not be null; info may be, and the size is then not
  // reported.
  if (!decoder || !input) return kZrFailed;
  try {
    return AsDecoder(decoder)->GetParameter(*input, info);
  } catch (...) {
    return kZrFailed;
  }
}

ZR_EXPORT ZRRESULT zrPNGDecProcess(ZRHANDLE decoder, ZrInput *input, ZrOutputHolder *holder, ZrPngInfo *info) {
  // The record is supplied by the caller and must really be a ZrPictureRecord, since the cast
  // below cannot check it.
  if (!decoder || !input || !holder || !holder->record) return kZrFailed;
  try {
    return AsDecoder(decoder)->Process(*input, static_cast<ZrPictureRecord *>(holder->record), info);
  } catch (...) {
    return kZrFailed;
  }
}
