// The files the GIF, PNG and TIFF benchmarks decode, written once per run
// into a folder under /tmp: a 1920 x 1080 RGBA PNG, a 3-page 1600 x 1200
// LZW TIFF and a 480 x 360 animated GIF of 20 frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench_files {

std::string Dir();
const std::vector<uint8_t> &PngFile();
const std::vector<uint8_t> &TiffFile();
const std::vector<uint8_t> &GifFile();
// Where each file lies (written by the calls above).
inline std::string PngPath() { return Dir() + "/big.png"; }
inline std::string TiffPath() { return Dir() + "/pages.tif"; }
inline std::string GifPath() { return Dir() + "/anim.gif"; }

}  // namespace bench_files
