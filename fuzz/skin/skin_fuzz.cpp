// Fuzz target for the skin description reader: any bytes as a skin file,
// read through the reader's line buffer into items, then every item found
// by its own name and every field read. The input is the file itself.
// Without libFuzzer, main replays the files named on the command line.
#include <cstddef>
#include <cstdint>

#include "skin/skin_file.h"

namespace {

class InputSource : public SkinByteSource {
 public:
  InputSource(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool ReadByte(char *out) override {
    if (pos_ >= size_) return false;
    *out = static_cast<char>(data_[pos_++]);
    return true;
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  InputSource source(data, size);
  CSkinFile skin;
  skin.LoadFrom(source);
  uint64_t sum = 0;
  for (int i = 0; i < skin.ItemCount(); ++i) {
    const CSkinItem *item = skin.Item(i);
    // A name of "[" + n + "]" is found again (the first item so named).
    const WString &name = item->name;
    if (name.Length() >= 2 && name.At(0) == u'[' && name.At(name.Length() - 1) == u']') {
      const WString inner = name.Mid(1).Left(name.Length() - 2);
      const CSkinItem *found = skin.FindItem(inner.c_str());
      if (!found || !(found->name == name)) __builtin_trap();
    }
    sum += uint64_t(item->x) + uint64_t(item->y) + item->keyColor + uint64_t(item->fontBold) + item->showWindow +
           uint64_t(item->imageFile.Length()) + uint64_t(item->ttText.Length()) + uint64_t(item->fontName.Length());
    // Flags hold 0 or 1 only.
    if (item->showWindow > 1 || item->region > 1 || item->horizon > 1 || item->fontItalic > 1 ||
        item->autoScroll > 1 || uint32_t(item->textId) > 1) {
      __builtin_trap();
    }
  }
  skin.FindItem(u"ButtonViewZoomIn");
  return sum == 0x5A5A5A5A5A5A ? 1 : 0;
}
