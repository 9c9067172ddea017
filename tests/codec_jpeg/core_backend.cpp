// Backend over the decoder core: the entry points call zrjpeg::Decoder
// directly, with files read from POSIX paths.
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "jpeg_backend.h"
#include "jpeg_decoder.h"

namespace {

// A whole file in memory behind a byte source.
class FileBytes final : public ZrByteSource {
 public:
  explicit FileBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), mem_(bytes_.data(), bytes_.size()) {}
  size_t Read(void *buffer, size_t n) override { return mem_.Read(buffer, n); }
  bool Seek(uint64_t offset) override { return mem_.Seek(offset); }
  uint64_t Tell() const override { return mem_.Tell(); }
  uint64_t Size() const override { return mem_.Size(); }

 private:
  // Declared before mem_ because members initialise in declaration order: mem_ takes its pointer
  // and size from bytes_ after the move into it.
  std::vector<uint8_t> bytes_;
  ZrMemorySource mem_;
};

std::unique_ptr<ZrByteSource> OpenPosix(const char16_t *path) {
  std::string narrow;
  // Keeps the low byte of each unit, which undoes the widening in CodecPath. Where char is signed,
  // byte 0xC3 widens to 0xFFC3 and comes back as 0xC3, so UTF-8 names survive.
  for (const char16_t *p = path; *p; ++p) narrow.push_back(static_cast<char>(*p));
  std::ifstream in(narrow, std::ios::binary);
  // Null means the file could not be opened; an empty file still gets a source.
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return std::make_unique<FileBytes>(std::move(bytes));
}

zrjpeg::Decoder *D(ZRHANDLE h) { return static_cast<zrjpeg::Decoder *>(h); }

// The handle is the decoder's own address, owned by the caller until Uninit deletes it.
ZRRESULT Init(ZRHANDLE *h) {
  *h = new zrjpeg::Decoder(OpenPosix);
  return kZrOk;
}
ZRRESULT Uninit(ZRHANDLE h) {
  delete D(h);
  return kZrOk;
}
ZRRESULT Set(ZRHANDLE h, uint32_t id, uintptr_t v) { return D(h)->SetParameter(id, v); }
ZRRESULT Get(ZRHANDLE h, uint32_t id, void *out) { return D(h)->GetParameter(id, out); }
ZRRESULT Process(ZRHANDLE h, ZrInput *in, ZrJpegPlanes *planes, ZrJpegInfo *info) {
  return D(h)->Process(in, planes, info);
}

}  // namespace

const JpegCodecApi &Codec() {
  // Filled by position, so the order must follow the fields of JpegCodecApi.
  static const JpegCodecApi api{Init, Process, Uninit, Set, Get};
  return api;
}

std::u16string CodecPath(const std::string &posixPath) { return std::u16string(posixPath.begin(), posixPath.end()); }
