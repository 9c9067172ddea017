// Backend over the plugin: the test poses as an executable in build/bin
// and binds build/bin/Filters/zrJpegDec.so the way the component does.
#include <gtest/gtest.h>

#include "formats/codec_library.h"
#include "jpeg_backend.h"
#include "plat/host.h"

namespace {

JpegCodecApi Bind() {
  plathost::SetModulePath(plathost::ToDevicePath(std::string(LX_BIN_DIR) + "/host.exe"));
  static CodecLibrary library;  // held for the whole test program
  JpegCodecApi api;
  if (library.Load(u"zrJpegDec.dll", {u"zrJPEGDecInit", u"zrJPEGDecProcess", u"zrJPEGDecUninit",
                                       u"zrJPEGDecSetParameter", u"zrJPEGDecGetParameter"})) {
    api.init = library.Entry<ZrJpegInitFn>(0);
    api.process = library.Entry<ZrJpegProcessFn>(1);
    api.uninit = library.Entry<ZrJpegUninitFn>(2);
    api.set = library.Entry<ZrJpegSetParameterFn>(3);
    api.get = library.Entry<ZrJpegGetParameterFn>(4);
  }
  return api;
}

}  // namespace

const JpegCodecApi &Codec() {
  static const JpegCodecApi api = Bind();
  if (!api.init) ADD_FAILURE() << "zrJpegDec could not be bound from " << LX_BIN_DIR << "/Filters";
  return api;
}

std::u16string CodecPath(const std::string &posixPath) { return plathost::ToDevicePath(posixPath); }
