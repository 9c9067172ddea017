// The codec's five entry points as the tests call them, from one of two
// backends: the plugin loaded through the platform (LoadLibraryW from
// build/bin/Filters), or the decoder core linked in, reading POSIX files.
#pragma once

#include <string>

#include "zr/codec_abi.h"

struct JpegCodecApi {
  ZrJpegInitFn init = nullptr;
  ZrJpegProcessFn process = nullptr;
  ZrJpegUninitFn uninit = nullptr;
  ZrJpegSetParameterFn set = nullptr;
  ZrJpegGetParameterFn get = nullptr;
};

// The backend's entry points; fails the calling test when they are missing.
const JpegCodecApi &Codec();
// The path a codec of this backend is given for a POSIX file.
std::u16string CodecPath(const std::string &posixPath);
