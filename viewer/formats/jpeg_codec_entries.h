// The five entry points of the JPEG codec library, as the photo and the
// skin's image loader take them.
#pragma once

#include "formats/codec_library.h"
#include "zr/codec_abi.h"

struct JpegCodecEntries {
  ZrJpegInitFn init = nullptr;
  ZrJpegProcessFn process = nullptr;
  ZrJpegUninitFn uninit = nullptr;
  ZrJpegSetParameterFn setParameter = nullptr;
  ZrJpegGetParameterFn getParameter = nullptr;

  bool Complete() const { return init && process && uninit && setParameter && getParameter; }

  // Loads the codec library `fileName` into `library` and takes its entry
  // points; false, with every entry cleared, when it cannot.
  bool Load(CodecLibrary &library, LPCWSTR fileName) {
    enum Index { kInit, kProcess, kUninit, kSetParameter, kGetParameter };
    if (!library.Load(fileName, {u"zrJPEGDecInit", u"zrJPEGDecProcess", u"zrJPEGDecUninit", u"zrJPEGDecSetParameter",
                                 u"zrJPEGDecGetParameter"})) {
      *this = JpegCodecEntries{};
      return false;
    }
    init = library.Entry<ZrJpegInitFn>(kInit);
    process = library.Entry<ZrJpegProcessFn>(kProcess);
    uninit = library.Entry<ZrJpegUninitFn>(kUninit);
    setParameter = library.Entry<ZrJpegSetParameterFn>(kSetParameter);
    getParameter = library.Entry<ZrJpegGetParameterFn>(kGetParameter);
    return true;
  }
};
