// A picture file held in memory for the GIF and PNG decoders, which read
// through a source opener: the decoder under test reads these bytes
// whatever path the input record names (none when the bytes are empty,
// as for a missing file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zr/byte_source.h"
#include "zr/codec_abi.h"

struct MemoryFile {
  std::vector<uint8_t> bytes;
  std::u16string name = u"\\test.pic";
  ZrInput Input() const { return {name.c_str(), uint32_t(name.size() * 2 + 2)}; }
};

template <typename Decoder>
Decoder MakeDecoder(const MemoryFile &file) {
  return Decoder([&file](const ZrInput &) -> std::unique_ptr<ZrByteSource> {
    if (file.bytes.empty()) return nullptr;
    return std::make_unique<ZrMemorySource>(file.bytes.data(), file.bytes.size());
  });
}
