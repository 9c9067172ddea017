// CTiffPhoto: the photo class for TIFF files. The TIFF codec decodes one
// page per call into 24-bit rows (top row first) that stay the codec's
// until they are given back. The first page is shown when the file is
// loaded; a file with several pages is paged through once by the view's
// page timer and stays on its last page. Every page must fit in a share of
// the available memory.
#pragma once

#include <cstdint>

#include "formats/codec_library.h"
#include "formats/photo_frame.h"
#include "photo/photo_base.h"
#include "zr/codec_abi.h"

class CTiffPhoto : public CPhotoBase {
 public:
  explicit CTiffPhoto(HWND viewWindow);
  ~CTiffPhoto() override;

  HBITMAP GetThumbNail(LPCWSTR path, int width, int height) override;   // 2
  uint32_t GetFileInfo(LPCWSTR path, int *width, int *height) override; // 3
  int Close() override;                                                 // 4
  int PrepareBuffer() override;                                         // 22
  int Render() override;                                                // 23
  uint32_t Decode() override;                                           // 25
  int NextFrame() override;                                             // 26
  int GetFrameDelay() override;                                         // 28
  virtual int BindCodec();                                              // 31

  int PageCount() const { return pageCount_; }
  int PageIndex() const { return pageIndex_; }

  // Bytes of the picture header block the memory rule counts: row length
  // x height + 1064 (the header, a 256-entry colour table and the pixels).
  static uint64_t PictureHeaderSize(uint32_t width, uint32_t height);

 private:
  // A page read from the codec, owned until handed to the photo or given back.
  struct ReadPage {
    uint8_t *data = nullptr;
    int width = 0;
    int height = 0;
  };
  // Reads page p; limitDivisor 5 for the first page, 4 for later ones.
  // Returns 0 or the Decode code of the failure.
  uint32_t ReadPageData(int page, uint64_t limitDivisor, ReadPage *out);
  // Shows a page read by ReadPageData and gives the old one back; when
  // its header cannot be made the new page is given back instead.
  bool TakePage(ReadPage page);
  void GiveBack(uint8_t *data);
  // The photo's path in the ANSI code page; false when it does not convert
  // exactly (a substituted name could open another file).
  bool AnsiPath(char (&out)[MAX_PATH]) const;

  CodecLibrary library_;
  ByteBlock pictureHeader_;
  uint64_t pictureHeaderSize_ = 0;
  uint8_t *pageData_ = nullptr;  // owned by the codec until given back
  int32_t pageCount_ = 0;
  int32_t pageIndex_ = 0;
};
