/*
 * Builds named test pictures in memory and writes each to disk the first time a test asks for it.
 * A name selects a recipe, the recipe encodes a generated image and may then damage its bytes, and
 * the result lands in a folder tied to the process id. The folder object remembers which names are
 * written, so later requests return just the path.
 */
#include "test_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "bmp_writer.h"
#include "gif_writer.h"
#include "jpeg_writer.h"
#include "plat/host.h"

namespace viewer_test {
namespace {

namespace fs = std::filesystem;
using namespace pictures;

std::vector<uint8_t> Bmp(const Image &image, int bits, bool topDown = false) {
  return EncodeBmp(image, BmpOptions{bits, topDown});
}

// Overwrites four bytes in place, lowest first: 100000 (0x000186A0) becomes A0 86 01 00. The
// caller must make sure that at + 4 lies within the buffer.
void PutLe32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Six frames of 160 x 120 alternating 500 and 200 ms, each a solid colour.
std::vector<uint8_t> Animation() {
  GifAnimation a;
  a.width = 160, a.height = 120;
  a.globalPalette = {0xF80000, 0x00FC00, 0x0000F8, 0xF8F800, 0x00FCF8, 0xF800F8};
  // GIF delays count hundredths of a second, so 50 and 20 give the 500 and 200 ms.
  for (int i = 0; i < 6; ++i) a.frames.push_back(SolidGifFrame(160, 120, uint8_t(i), i % 2 ? 20 : 50));
  return EncodeGif(a);
}

// Recipes are functions, so looking up a name encodes nothing until the entry is called.
const std::map<std::string, std::function<std::vector<uint8_t>()>> &Recipes() {
  static const std::map<std::string, std::function<std::vector<uint8_t>()>> recipes = {
      {"rgb24_17x13.bmp", [] { return Bmp(Scene(17, 13), 24); }},
      {"rgb24_1x1.bmp", [] { return Bmp(Solid(1, 1, 0x204080), 24); }},
      {"photo_rgb24_641x479.bmp", [] { return Bmp(PhotoScene(641, 479), 24); }},
      {"photo_pal8_641x479.bmp", [] { return Bmp(Posterise(PhotoScene(641, 479), 6), 8); }},
      {"photo_rgb32_161x97.bmp", [] { return Bmp(PhotoScene(161, 97), 32); }},
      {"topdown_pal8_161x97.bmp", [] { return Bmp(Posterise(Scene(161, 97), 6), 8, true); }},
      {"rgb565_641x479.bmp", [] { return Bmp(Scene(641, 479), 16); }},
      {"pal4_17x13.bmp", [] { return Bmp(Posterise(Scene(17, 13), 2), 4); }},
      {"pal1_33x5.bmp",
       [] {
         // At one bit per pixel, 33 columns spill a single bit into a second 32-bit word, which
         // exercises row padding.
         Image checker(33, 5);
         for (int y = 0; y < 5; ++y)
           for (int x = 0; x < 33; ++x) checker.Set(x, y, (x + y) % 2 ? 0xF8F8F8 : 0x000000);
         return Bmp(checker, 1);
       }},
      {"bad_magic.bmp",
       [] {
         auto b = Bmp(Scene(17, 13), 24);
         // Breaks the second letter of the "BM" signature and leaves the rest intact.
         b[1] = 'X';
         return b;
       }},
      {"truncated_pixels.bmp",
       [] {
         auto b = Bmp(PhotoScene(641, 479), 24);
         b.resize(b.size() / 2);
         return b;
       }},
      // A header claiming 100000 x 100000 x 24 bits over a few hundred bytes.
      {"absurd_100000x100000.bmp",
       [] {
         auto b = Bmp(Scene(17, 13), 24);
         // Offsets 18 and 22 hold the width and height in a BMP header.
         PutLe32(b, 18, 100000);
         PutLe32(b, 22, 100000);
         return b;
       }},
      {"anim_six_frames.gif", Animation},
      // Recognised by its extension and never read.
      {"scan.pcx", [] { return std::vector<uint8_t>(64, 0); }},
      // Baseline 4:2:0: decoded at half size when 25 MiB are free.
      {"photo_1600x1200.jpg", [] { return EncodeJpeg(PhotoScene(1600, 1200)); }},
  };
  return recipes;
}

struct Folder {
  fs::path path = fs::path(::testing::TempDir()) / ("viewer_pictures_" + std::to_string(getpid()));
  std::mutex lock;
  std::set<std::string> written;
  Folder() { fs::create_directories(path); }
  ~Folder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

Folder &TheFolder() {
  static Folder folder;
  return folder;
}

}  // namespace

std::string PictureFile(const std::string &name) {
  Folder &folder = TheFolder();
  const std::string path = (folder.path / name).string();
  // Held through check, write and insert, so two threads cannot write the same picture at once.
  std::lock_guard<std::mutex> hold(folder.lock);
  // "missing.bmp" leaves before the recipe lookup, so it neither fails the test nor gets created.
  if (name == "missing.bmp" || folder.written.count(name)) return path;
  const auto it = Recipes().find(name);
  if (it == Recipes().end()) {
    ADD_FAILURE() << "no recipe for the test picture " << name;
    return path;
  }
  EXPECT_TRUE(WriteFile(path, it->second())) << name;
  folder.written.insert(name);
  return path;
}

std::u16string PicturePath(const std::string &name) { return plathost::ToDevicePath(PictureFile(name)); }

}  // namespace viewer_test
