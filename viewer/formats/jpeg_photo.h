// CJpegPhoto: the photo class for JPEG files (format code 1). The codec
// library decodes the file into three 8-bit planes; the class scales them
// into its RGB565 display buffer with its own resampler.
//
// - The decode scale follows the memory: the smallest power-of-two divisor
//   that leaves a reserve of physical memory free. The photo still reports
//   the file's full size.
// - A picture the codec delivers band by band is shown while it decodes,
//   point-sampled, and redrawn filtered at the end.
// - Detail mode shows a reduced picture at full resolution: the codec then
//   decodes only a region of four by four display buffers around the
//   visible part, and a new one when panning leaves it.
// - Thumbnails use the file's embedded thumbnail when the codec has one,
//   else a decode no larger than the thumbnail needs.
// - A photo told to honour the file's orientation turns its planes into
//   the upright layout right after each decode (picture, region,
//   thumbnail), so everything after works on an upright picture; regions
//   are chosen upright and mapped back to the stored picture for the codec.
// - A multi-scan (progressive) file needs libjpeg's coefficient buffers for
//   the whole picture at full resolution whatever the divisor; the scale
//   choice counts them. When they cannot fit, the file's embedded
//   thumbnail is shown instead (reduced, detail mode refused), or the load
//   fails with 5119 when it has none.
#pragma once

#include <cstdint>

#include "formats/codec_library.h"
#include "formats/jpeg_codec_entries.h"
#include "photo/photo_base.h"
#include "scaling/resampler.h"
#include "zr/codec_abi.h"

class CJpegPhoto : public CPhotoBase {
 public:
  explicit CJpegPhoto(HWND viewWindow);
  // A photo bound to the given entry points instead of the library (tests).
  CJpegPhoto(HWND viewWindow, const JpegCodecEntries &codec);
  ~CJpegPhoto() override;

  HBITMAP GetThumbNail(LPCWSTR path, int width, int height) override;    // 2
  uint32_t GetFileInfo(LPCWSTR path, int *width, int *height) override;  // 3
  int Close() override;                                                   // 4
  // Zoom steps, one to one and rotation leave detail mode first, as the
  // view's zoom commands do.
  uint32_t Zoom(int zoomIn) override;   // 5
  uint32_t Zoom10() override;           // 6
  uint32_t Rotate(int angle) override;  // 7
  int DrawAlternate(HDC dc) override;   // 11: what Draw draws
  int GetWidth() override;              // 14: the file's size in every mode
  int GetHeight() override;             // 15
  int LeaveDetail(int reason) override; // 20
  int Render() override;                // 23
  uint32_t Decode() override;           // 25
  uint32_t EnterDetail(int mode) override;     // 29
  uint32_t PanDetail(int dx, int dy) override; // 30

  virtual int BindCodec();                          // 31
  virtual int UnbindCodec();                        // 32
  virtual int LoadCodecLibrary(LPCWSTR fileName);   // 33
  virtual int ReleaseDecoder();                     // 34

  // ---- the rules, as plain functions

  // Physical memory to keep free: 24 MiB, or the whole MiB available less
  // one when that is smaller (0 below 2 MiB).
  static uint64_t Reserve(uint64_t available);
  // The decode divisor for a W x H picture of a colour type with `available`
  // bytes free, when the decode needs `working` bytes beyond its planes at
  // every divisor (a multi-scan file's coefficient buffers): LX_OK and
  // *divisor, LX_E_KIND for a colour type without an estimate, LX_E_MEMORY
  // when less than 2 MiB is available or the picture is too large to hold
  // at any scale. extraPlanes more copies of the planes are counted beside
  // the decode (1 for a picture turned upright after its decode, which
  // needs a second set of planes for that).
  static uint32_t ChooseScale(uint64_t w, uint64_t h, int32_t colourType, uint64_t available, int32_t *divisor,
                              uint64_t working = 0, int extraPlanes = 0);
  // ceil(full / divisor) rounded up to even.
  static int32_t ReducedSize(int32_t full, int32_t divisor);
  // The thumbnail decode divisor: the largest DCT divisor up to 8, never
  // below the memory divisor, that still gives at least want x wantH.
  static int32_t ThumbnailDivisor(int32_t w, int32_t h, int32_t wantW, int32_t wantH, int32_t memoryDivisor);
  // Four by four display buffers around the visible part, inside the
  // picture.
  static RECT ChooseRegion(int32_t sourceX, int32_t sourceY, int32_t bufferW, int32_t bufferH, int32_t width,
                           int32_t height);

  static constexpr int32_t kReserveMiB = 24;

  // ---- members
  CodecLibrary library;
  ZRHANDLE decoder = nullptr;
  JpegCodecEntries codec;
  CResampler resampler;
  ZrJpegPlanes picturePlanes = {};
  ZrJpegPlanes regionPlanes = {};
  int32_t planesFromCodec = 0;
  RECT regionRect = {0, 0, 0, 0};
  int32_t memoryReserve = kReserveMiB;
  // The file's full-resolution size (upright when the orientation is
  // honoured), known once a decode has begun.
  int32_t fullWidth = 0, fullHeight = 0;
  // The file's orientation (1 to 8) when it is honoured, else 1; read at
  // the start of every decode, thumbnail and file information.
  int32_t orientation = 1;
  // The embedded thumbnail stands in for a picture that cannot be decoded
  // in the memory there is: shown reduced, never in detail mode.
  bool standIn = false;

 private:
  // Blocks behind the planes the photo allocated itself.
  ByteBlock pictureBlocks_[3];
  ByteBlock regionBlocks_[3];
  bool testCodec_ = false;
  // The file's full-resolution size as stored, for mapping upright
  // regions back to the codec's picture.
  int32_t storedWidth_ = 0, storedHeight_ = 0;

  bool HasCodec() const { return codec.Complete(); }
  ZRRESULT Set(uint32_t id, uintptr_t value) { return codec.setParameter(decoder, id, value); }
  ZRRESULT Get(uint32_t id, void *out) { return codec.getParameter(decoder, id, out); }
  // Ends the decoder when there is one; codec-owned planes go with it.
  void EndDecoder();
  // Init into `decoder`; false when it fails or gives no decoder.
  bool StartDecoder();
  void FreePictureBlocks();
  void FreeRegionBlocks();
  // Allocates zero-filled planes for w x h in the colour type's layout.
  static bool AllocatePlanes(ZrJpegPlanes &planes, ByteBlock (&blocks)[3], int32_t colourType, int32_t w, int32_t h);
  // New planes in blocks holding `stored` (w x h real samples) turned by
  // the orientation, in the layout that turn gives the colour type, padded
  // as the codec pads; false when they cannot be allocated.
  static bool OrientPlanes(const ZrJpegPlanes &stored, int32_t w, int32_t h, int32_t orientation, ZrJpegPlanes &upright,
                           ByteBlock (&blocks)[3]);
  // The orientation the codec reads from the file when the photo honours
  // it, else 1 (also for a codec that does not know the parameter).
  int32_t ReadOrientation();
  // The codec's full-resolution size, upright by the orientation; false
  // when the codec gives none.
  bool CodecFullSize(int32_t *w, int32_t *h);
  // The whole picture's planes (decoded at `scale`) turned upright; *ct,
  // *w and *h become the upright picture's.
  bool TurnPictureUpright(int32_t *ct, int32_t *w, int32_t *h);

  uint32_t DecodeOneStep();
  // The file's embedded thumbnail in place of a multi-scan picture whose
  // decode does not fit: LX_OK when shown, else LX_E_MEMORY.
  uint32_t ShowStandIn();
  uint32_t DecodeBands();
  // Whole-picture mode, size, colour type, divisor; planes for the reduced
  // size. Shared by both decodes.
  uint32_t PrepareDecode(bool setMemory, int32_t *colourType, int32_t *w, int32_t *h);
  // What the codec says the decode needs beyond the planes (0 when it does
  // not say).
  uint64_t WorkingMemory();
  // Lays the decoded picture out and makes the display buffer.
  bool LayoutDecoded(int32_t w, int32_t h, int32_t colourType);
  void SendProgress(const RECT &rc);
  // The finished picture resampled filtered into the display buffer (all
  // h decoded rows), then one progress message for the whole buffer.
  void ShowFiltered(int32_t colourType, int32_t w, int32_t h);
  // Band k (source rows 16k to 16k + 15) resampled into the display
  // buffer, point-sampled; the rows it wrote are marked for Draw. Returns
  // Resample's last row. Under BufferLock.
  int32_t ResampleBand(int32_t colourType, int32_t k);
  uint32_t FailDecode(uint32_t code);

  // Moves the source origin so that the part shown (sw x sh picture
  // pixels, even) lies inside the picture; false when nothing can be shown.
  bool ClampSource(int64_t *sw, int64_t *sh);
  bool NeedNewRegion() const;
  uint32_t DecodeRegion();
  // LeaveDetail as the view does it before a zoom step.
  void LeaveDetailFirst(int reason);
  bool ThumbnailFromPicture(LPCWSTR path, int wantW, int wantH, int32_t *w, int32_t *h);
  HBITMAP MakeThumbnailBitmap(int w, int h);
};
