// A stand-in codec library for the binding tests: its Init hands back the
// library's own number, so a test sees which copy was loaded. Built once
// with every entry point and once without Uninit.
#include "zr/codec_abi.h"

ZR_EXPORT ZRRESULT zrJPEGDecInit(ZRHANDLE *decoder) {
  *decoder = reinterpret_cast<ZRHANDLE>(static_cast<uintptr_t>(FAKE_CODEC_ID));
  return kZrOk;
}
ZR_EXPORT ZRRESULT zrJPEGDecProcess(ZRHANDLE, ZrInput *, ZrJpegPlanes *, ZrJpegInfo *) { return kZrOk; }
#ifndef FAKE_CODEC_PARTIAL
ZR_EXPORT ZRRESULT zrJPEGDecUninit(ZRHANDLE) { return kZrOk; }
#endif
ZR_EXPORT ZRRESULT zrJPEGDecSetParameter(ZRHANDLE, uint32_t, uintptr_t) { return kZrOk; }
ZR_EXPORT ZRRESULT zrJPEGDecGetParameter(ZRHANDLE, uint32_t, void *) { return kZrOk; }
