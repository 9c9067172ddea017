// Entry points of zrGIFDec and zrGIFDec1 (the same sources built twice).
// Files are read through the platform, so device-style paths work.
#include <memory>
#include <new>

#include "gif_decoder.h"
#include "zr/codec_abi.h"
#include "zr/plugin_file.h"

namespace {

// The handle callers hold is the Decoder pointer itself, so it must come from zrGIFDecInit and
// must not be used after zrGIFDecUninit.
zrgif::Decoder *AsDecoder(ZRHANDLE h) { return static_cast<zrgif::Decoder *>(h); }

}  // namespace

ZR_EXPORT ZRRESULT zrGIFDecInit(ZRHANDLE *decoder) {
  if (!decoder) return kZrFailed;
  *decoder = new (std::nothrow) zrgif::Decoder(ZrOpenInputFile);
  // The nothrow new leaves null in *decoder when memory runs out, which is what this test reads.
  return *decoder ? kZrOk : kZrOutOfMemory;
}

ZR_EXPORT ZRRESULT zrGIFDecUninit(ZRHANDLE decoder) {
  // Deleting null does nothing, so this also accepts the handle a failed Init left behind.
  delete AsDecoder(decoder);
  return kZrOk;
}

ZR_EXPORT ZRRESULT zrGIFDecGetParameter(ZRHANDLE decoder, ZrInput *input, ZrOutputHolder *holder,
                                        uint32_t request) {
  if (!decoder || !input || !holder || !holder->record) return kZrFailed;
  try {
    return AsDecoder(decoder)->GetParameter(*input, static_cast<ZrGifPictureRecord *>(holder->record), request);
  } catch (...) {
    return kZrFailed;
  }
}

ZR_EXPORT ZRRESULT zrGIFDecProcess(ZRHANDLE decoder, ZrInput *input, ZrOutputHolder *holder,
                                   ZrGifInfoBlock *info) {
  if (!decoder || !input || !holder || !holder->record) return kZrFailed;
  // An exception must not cross the C interface into the caller, so one such as a failed buffer
  // allocation becomes a plain failure code.
  try {
    return AsDecoder(decoder)->Process(*input, static_cast<ZrFrameRecord *>(holder->record), info);
  } catch (...) {
    return kZrFailed;
  }
}
