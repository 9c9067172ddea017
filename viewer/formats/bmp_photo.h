// CBmpPhoto: the photo class for Windows bitmap files (format code 0). The
// whole file is read on the load thread and kept in memory in the file's
// own pixel format (top row first); each Render point-samples the visible
// part into the display buffer at that depth, with the file's colour table.
//
// Choices (see also bmp_reader.h for what files are accepted):
// - Sizes are 64-bit; the memory check is "block < available + 2 MiB" in
//   64 bits, before the colour table and before the pixel block.
// - A plain file too short for its rows fails with -1 before the pixel
//   block is allocated; any failed decode leaves the photo empty.
// - Top-down files are read the right way up; GetFileInfo reports the
//   height as a positive number.
// - Render takes at least one and at most all source pixels each way, and
//   samples under each target pixel's centre, as the platform does.
// - GetThumbNail refuses sizes outside the BMP thumbnail caps of
//   zr/picture_size.h (by pixels, in any shape), and paths that do not fit
//   the 260-character path buffer.
#pragma once

#include "photo/photo_base.h"

class CBmpPhoto : public CPhotoBase {
 public:
  explicit CBmpPhoto(HWND viewWindow);
  ~CBmpPhoto() override;

  HBITMAP GetThumbNail(LPCWSTR path, int width, int height) override;      // 2
  uint32_t GetFileInfo(LPCWSTR path, int *width, int *height) override;    // 3
  int Close() override;                                                     // 4
  int PrepareBuffer() override;                                             // 22
  int Render() override;                                                    // 23
  uint32_t Decode() override;                                               // 25

  // The file's information header (40 bytes, normalised to describe the
  // pixels as kept) followed by its colour table or masks; null while no
  // picture is held.
  ByteBlock sourceHeader;
  uint32_t sourceHeaderSize = 0;
  // The picture's rows, top row first, each of the file's row length.
  ByteBlock sourcePixels;

 private:
  // Reads the file named by path into the source blocks; a result code.
  uint32_t ReadPicture();
};
