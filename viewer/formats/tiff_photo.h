// CTiffPhoto: the photo class for TIFF files. The TIFF codec decodes one
// page per call into 24-bit rows (top row first) that stay the codec's
// until they are given back. The first page is shown when the file is
// loaded; a file with several pages is paged through once by the view's
// page timer and stays on its last page. Every page must fit in a share of
// the available memory. A photo told to honour orientation turns each page
// upright into a block of its own right after reading it (and gives the
// codec's pixels back at once).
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
  // A page read from the codec, owned until handed to the photo or given
  // back: the codec's pixels, or the photo's own block once turned upright.
  struct ReadPage {
    uint8_t *data = nullptr;
    ByteBlock turned;
    int width = 0;
    int height = 0;
    const uint8_t *Pixels() const { return turned ? turned.get() : data; }
  };
  // Reads page p; limitDivisor 5 for the first page, 4 for later ones.
  // Returns 0 or the Decode code of the failure.
  uint32_t ReadPageData(int page, uint64_t limitDivisor, ReadPage *out);
  // Shows a page read by ReadPageData and gives the old one back; when
  // its header cannot be made the new page is given back instead.
  bool TakePage(ReadPage page);
  void GiveBack(uint8_t *data);
  // Turns a page read from the codec upright by the codec's word on it
  // (nothing when the photo does not honour orientation or the codec has
  // no word); the codec's pixels are given back once turned. 0 or the
  // Decode code of the failure (the page is given back then).
  uint32_t TurnUpright(int page, uint64_t limitDivisor, ReadPage *read);
  // The orientation page `page` still needs as the codec delivers it; 1
  // when it is not honoured or the codec cannot say.
  int32_t PageOrientation(int page, const char *ansiPath) const;
  // The pixels shown: the codec's page or the turned copy.
  const uint8_t *PagePixels() const { return turnedPage_ ? turnedPage_.get() : pageData_; }
  // The photo's path in the ANSI code page; false when it does not convert
  // exactly (a substituted name could open another file).
  bool AnsiPath(char (&out)[MAX_PATH]) const;

  CodecLibrary library_;
  ByteBlock pictureHeader_;
  uint64_t pictureHeaderSize_ = 0;
  uint8_t *pageData_ = nullptr;  // owned by the codec until given back
  ByteBlock turnedPage_;         // the page turned upright, instead of pageData_
  int32_t pageCount_ = 0;
  int32_t pageIndex_ = 0;
};
