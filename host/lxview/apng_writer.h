// ApngWriter: an animated PNG written frame by frame, for lxview's
// recordings. Frames come as 8-bit RGB screens with the time they were
// taken; a frame equal to the one before only lengthens it, and every
// later frame is stored as the rectangle that changed, so long pauses and
// small changes stay small. The file is written as the frames arrive:
// two screens are held, never the whole recording.
//
// The chunks are the animated PNG extension's (acTL, fcTL, fdAT) around
// an ordinary PNG whose image is the first frame, so a viewer without the
// extension shows that frame. Compressed with zlib.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lxview {

class ApngWriter {
 public:
  ApngWriter() = default;
  ~ApngWriter();
  ApngWriter(const ApngWriter &) = delete;
  ApngWriter &operator=(const ApngWriter &) = delete;

  // Starts the file for frames of width x height; false when it cannot be
  // created.
  bool Open(const std::string &path, int width, int height);
  // A frame taken at timeMs (not earlier than the one before): rows top
  // first, 3 bytes a pixel.
  bool Add(const std::vector<uint8_t> &rgb, uint64_t timeMs);
  // Ends the file: the last frame lasts until endMs. False when anything
  // could not be written (the file is then incomplete).
  bool Close(uint64_t endMs);

 private:
  struct Box {
    int x, y, w, h;
  };
  // Writes the pending frame, shown for durationMs.
  bool WritePending(uint64_t durationMs);
  bool WriteFrame(const Box &box, uint16_t delayMs);
  bool WriteChunk(const char type[4], const std::vector<uint8_t> &data);
  // The rows of a box of the pending frame, filtered and compressed.
  bool Compress(const Box &box, std::vector<uint8_t> *out) const;
  Box ChangedBox() const;

  std::FILE *file_ = nullptr;
  bool ok_ = true;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pending_;  // the frame waiting for its duration
  uint64_t pendingSince_ = 0;
  std::vector<uint8_t> shown_;  // the last frame written
  uint32_t frames_ = 0;
  uint32_t sequence_ = 0;
};

}  // namespace lxview
