#include "apng_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace lxview {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Where acTL's frame count lies: after the signature, IHDR (8 + 13 + 4
// bytes) and acTL's own length and type.
constexpr long kFrameCountOffset = 8 + 25 + 8;
// fcTL's delay is a 16-bit count of milliseconds.
constexpr uint64_t kLongestDelay = 65535;

void Put32(std::vector<uint8_t> &v, uint32_t x) {
  v.push_back(uint8_t(x >> 24));
  v.push_back(uint8_t(x >> 16));
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

void Put16(std::vector<uint8_t> &v, uint16_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

}  // namespace

ApngWriter::~ApngWriter() {
  if (file_) std::fclose(file_);
}

bool ApngWriter::Open(const std::string &path, int width, int height) {
  if (width < 1 || height < 1) return false;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  width_ = width;
  height_ = height;
  ok_ = std::fwrite(kSignature, 1, sizeof kSignature, file_) == sizeof kSignature;
  std::vector<uint8_t> header;
  Put32(header, uint32_t(width));
  Put32(header, uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no interlace
  WriteChunk("IHDR", header);
  // The frame count is put in when the file is closed.
  std::vector<uint8_t> control;
  Put32(control, 0);
  Put32(control, 0);  // plays: for ever
  WriteChunk("acTL", control);
  return ok_;
}

bool ApngWriter::Add(const std::vector<uint8_t> &rgb, uint64_t timeMs) {
  if (!file_ || rgb.size() != size_t(width_) * size_t(height_) * 3) return ok_ = false;
  if (!pending_.empty()) {
    if (rgb == pending_) return ok_;
    WritePending(timeMs > pendingSince_ ? timeMs - pendingSince_ : 1);
  }
  pending_ = rgb;
  pendingSince_ = timeMs;
  return ok_;
}

bool ApngWriter::Close(uint64_t endMs) {
  if (!file_) return false;
  if (!pending_.empty()) WritePending(endMs > pendingSince_ ? endMs - pendingSince_ : 1);
  WriteChunk("IEND", {});
  // The frame count, now that it is known, and acTL's checksum with it.
  std::vector<uint8_t> control;
  Put32(control, frames_);
  Put32(control, 0);
  uLong crc = crc32(0L, reinterpret_cast<const Bytef *>("acTL"), 4);
  crc = crc32(crc, control.data(), uInt(control.size()));
  Put32(control, uint32_t(crc));
  ok_ = ok_ && std::fseek(file_, kFrameCountOffset, SEEK_SET) == 0 &&
        std::fwrite(control.data(), 1, control.size(), file_) == control.size();
  ok_ = std::fclose(file_) == 0 && ok_;
  file_ = nullptr;
  return ok_;
}

ApngWriter::Box ApngWriter::ChangedBox() const {
  if (shown_.empty()) return Box{0, 0, width_, height_};
  const size_t row = size_t(width_) * 3;
  int top = height_, bottom = -1, left = width_, right = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t *a = &pending_[size_t(y) * row];
    const uint8_t *b = &shown_[size_t(y) * row];
    if (std::memcmp(a, b, row) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    for (int x = 0; x < width_; ++x) {
      if (std::memcmp(a + size_t(x) * 3, b + size_t(x) * 3, 3) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // The same screen again (a delay longer than one frame can say): one
  // unchanged pixel.
  if (bottom < 0) return Box{0, 0, 1, 1};
  return Box{left, top, right - left + 1, bottom - top + 1};
}

bool ApngWriter::WritePending(uint64_t durationMs) {
  Box box = ChangedBox();
  do {
    const uint64_t delay = std::min(durationMs, kLongestDelay);
    WriteFrame(box, uint16_t(delay));
    shown_ = pending_;
    durationMs -= delay;
    box = Box{0, 0, 1, 1};
  } while (durationMs > 0 && ok_);
  return ok_;
}

bool ApngWriter::WriteFrame(const Box &box, uint16_t delayMs) {
  std::vector<uint8_t> control;
  Put32(control, sequence_++);
  Put32(control, uint32_t(box.w));
  Put32(control, uint32_t(box.h));
  Put32(control, uint32_t(box.x));
  Put32(control, uint32_t(box.y));
  Put16(control, delayMs);
  Put16(control, 1000);  // the delay in milliseconds
  control.push_back(0);  // dispose: leave the frame
  control.push_back(0);  // blend: replace the box
  WriteChunk("fcTL", control);
  std::vector<uint8_t> data;
  if (frames_ > 0) Put32(data, sequence_++);
  if (!Compress(box, &data)) return ok_ = false;
  WriteChunk(frames_ == 0 ? "IDAT" : "fdAT", data);
  ++frames_;
  return ok_;
}

bool ApngWriter::Compress(const Box &box, std::vector<uint8_t> *out) const {
  // Each row with the Sub filter (each byte less the one a pixel before),
  // which suits photographs and flat areas alike.
  const size_t boxRow = size_t(box.w) * 3;
  std::vector<uint8_t> raw;
  raw.reserve((boxRow + 1) * size_t(box.h));
  for (int y = box.y; y < box.y + box.h; ++y) {
    const uint8_t *p = &pending_[(size_t(y) * size_t(width_) + size_t(box.x)) * 3];
    raw.push_back(1);
    for (size_t i = 0; i < boxRow; ++i) raw.push_back(uint8_t(p[i] - (i >= 3 ? p[i - 3] : 0)));
  }
  uLongf size = compressBound(uLong(raw.size()));
  const size_t start = out->size();
  out->resize(start + size);
  if (compress2(out->data() + start, &size, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
  out->resize(start + size);
  return true;
}

bool ApngWriter::WriteChunk(const char type[4], const std::vector<uint8_t> &data) {
  if (!file_ || !ok_) return false;
  std::vector<uint8_t> chunk;
  Put32(chunk, uint32_t(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, chunk.data() + 4, uInt(chunk.size() - 4));
  Put32(chunk, uint32_t(crc));
  ok_ = std::fwrite(chunk.data(), 1, chunk.size(), file_) == chunk.size();
  return ok_;
}

}  // namespace lxview
