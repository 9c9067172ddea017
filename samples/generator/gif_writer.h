// GIF files on giflib's encoder: a logical screen with a global colour
// table and frames with their own offsets, local tables, transparent
// index, disposal method, delay and interlacing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;       // width x height, top row first
  std::vector<uint32_t> localPalette; // 0xRRGGBB; empty: the global table
  int transparentIndex = -1;          // -1: none
  int disposal = 0;                   // 0 none given, 1 keep, 2 background, 3 previous
  int delayCs = 0;                    // centiseconds
  bool interlaced = false;
};

struct GifAnimation {
  int width = 0, height = 0;
  std::vector<uint32_t> globalPalette;  // 0xRRGGBB; empty: none
  int backgroundIndex = 0;
  bool loop = false;  // the NETSCAPE2.0 block asking to loop forever
  std::vector<GifFrame> frames;
};

// A frame covering the whole w x h screen, every pixel index `index`.
GifFrame SolidGifFrame(int width, int height, uint8_t index, int delayCs);

// The file; empty when giflib refuses the description (a table of more
// than 256 entries, a frame whose indices do not fill it).
std::vector<uint8_t> EncodeGif(const GifAnimation &animation);
bool WriteGif(const std::string &path, const GifAnimation &animation);

}  // namespace pictures
