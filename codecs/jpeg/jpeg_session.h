// One libjpeg decompressor over a byte source: error handling through
// setjmp/longjmp, a source manager on ZrByteSource, the header summary the
// decoder needs, and the guard that every libjpeg call runs under.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

#include "zr/byte_source.h"
#include "zr/picture_size.h"

namespace zrjpeg {

// Pictures beyond the JPEG caps of zr/picture_size.h are refused when the
// header is read: a handheld viewer has no use for them, and a hostile
// header claiming 65500 x 65500 must not reach any allocation sized from it.
// A progressive file with more scans than this is treated as hostile
// (each scan re-walks the whole coefficient buffer).
constexpr int kMaxScans = 256;
// Working memory libjpeg may use for its coefficient buffers when the
// caller gave no bound.
constexpr long kDefaultMemoryBound = 256L << 20;

// How the picture reaches the caller's planes.
enum class PictureKind {
  kGrey,        // one component: luma, chroma planes filled with 128
  kYuv,         // YCbCr with chroma at 1 or 1/2 of luma per axis: raw planes
  kColourPlanes // everything else: converted to red, green, blue planes
};

// Chroma subsampling of the delivered planes: luma samples per chroma
// sample on each axis (1 or 2).
struct ChromaLayout {
  int divX = 1;
  int divY = 1;
};

// The DCT scales libjpeg offers, as divisors.
constexpr int kDctScales[4] = {1, 2, 4, 8};
int DctScaleIndex(int divisor);  // 1 -> 0, 2 -> 1, 4 -> 2, 8 and above -> 3

struct HeaderSummary {
  int width = 0;
  int height = 0;
  int components = 0;
  J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
  bool adobeInverted = false;  // CMYK/YCCK written with inverted samples
  bool multiScan = false;      // progressive or non-interleaved: one step
  // A multi-scan file's coefficient buffers, which libjpeg holds for the
  // whole picture at full resolution whatever the DCT scale; 0 otherwise.
  uint64_t coefficientBytes = 0;
  PictureKind kind = PictureKind::kGrey;
  // The layout libjpeg's raw output has at each DCT scale (kYuv only): at
  // reduced scales it enlarges the chroma by IDCT scaling, so a 4:2:0 file
  // comes out with full-size chroma at 1/2 and below.
  ChromaLayout rawLayout[4];
};

// Why a session call failed, for the decoder's result codes.
enum class SessionError { kNone, kCannotOpen, kNotJpeg, kUnsupported, kTooLarge, kCorrupt, kOutOfMemory };
const char *SessionErrorName(SessionError e);

class JpegSession {
 public:
  JpegSession();
  ~JpegSession();
  JpegSession(const JpegSession &) = delete;
  JpegSession &operator=(const JpegSession &) = delete;

  // True when libjpeg's object was created (it can fail for lack of memory).
  bool Valid() const { return created_; }

  // Takes the source, reads the header and checks it. saveExif keeps APP1
  // segments for the thumbnail search.
  bool Open(std::unique_ptr<ZrByteSource> source, bool saveExif);
  // Goes back to the state right after Open (rewinds and reads the header
  // again) so that another decode can start.
  bool Rewind();
  // Ends any decode in progress; the session keeps its source.
  void Abort();
  // The header summary is valid (it stays valid after a decode ends).
  bool HasHeader() const { return hasHeader_; }
  // Makes sure libjpeg stands right after the header (rewinding when a
  // decode ran since), then marks the session as decoding.
  bool BeginDecode();
  const HeaderSummary &Header() const { return header_; }
  SessionError LastError() const { return error_; }
  const char *LastMessage() const { return message_; }

  // The APP1 segment that starts with "Exif\0\0", when one was saved.
  bool ExifSegment(const uint8_t **data, size_t *size) const;

  // Runs fn (libjpeg calls on Cinfo()) under the error guard. A libjpeg
  // error or a warning about damaged data ends in false; the decompressor
  // is then aborted. fn must not own objects with destructors: a failure
  // leaves it by longjmp.
  template <typename Fn>
  bool Guarded(Fn &&fn) {
    if (setjmp(err_.jump) != 0) {
      OnFailure();
      return false;
    }
    fn();
    return true;
  }
  jpeg_decompress_struct *Cinfo() { return &cinfo_; }
  // Bounds libjpeg's coefficient buffers (bytes; 0 restores the default).
  void SetMemoryBound(long bytes);

 private:
  struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    JpegSession *owner;
  };
  struct SourceManager {
    jpeg_source_mgr pub;
    JpegSession *owner;
  };
  static void OnErrorExit(j_common_ptr cinfo);
  static void OnEmitMessage(j_common_ptr cinfo, int level);
  static void OnOutputMessage(j_common_ptr cinfo);
  static void OnProgress(j_common_ptr cinfo);
  static void InitSource(j_decompress_ptr cinfo);
  static boolean FillInputBuffer(j_decompress_ptr cinfo);
  static void SkipInputData(j_decompress_ptr cinfo, long count);
  static void TermSource(j_decompress_ptr cinfo);

  void OnFailure();
  void Fail(SessionError e);
  bool ReadHeader();
  bool Summarise();

  jpeg_decompress_struct cinfo_{};
  ErrorManager err_{};
  SourceManager src_{};
  jpeg_progress_mgr progress_{};
  bool created_ = false;
  bool hasHeader_ = false;
  bool ready_ = false;  // libjpeg stands right after the header
  bool saveExif_ = false;
  long memoryBound_ = kDefaultMemoryBound;
  std::unique_ptr<ZrByteSource> source_;
  std::unique_ptr<uint8_t[]> buffer_;
  HeaderSummary header_;
  SessionError error_ = SessionError::kNone;
  SessionError pending_ = SessionError::kNone;  // set by callbacks before a longjmp
  char message_[JMSG_LENGTH_MAX] = {};
};

}  // namespace zrjpeg
