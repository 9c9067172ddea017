// The zrJpegDec decoder object behind one handle: the parameters the
// photo sets and gets, the decode in progress, and the planes the codec
// owns (header-only info, the image loader's whole picture, thumbnails).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "decode_job.h"
#include "jpeg_session.h"
#include "zr/byte_source.h"
#include "zr/codec_abi.h"

namespace zrjpeg {

// Opens the file a UTF-16 path names; null when it cannot be opened.
using FileOpener = std::function<std::unique_ptr<ZrByteSource>(const char16_t *path)>;

// Why a call failed; mapped to the plugin's result codes in one place.
enum class Status {
  kOk,
  kMoreRows,
  kNoMoreData,
  kBadCall,       // wrong parameter, value or call order
  kCannotOpen,
  kNotJpeg,       // not a JPEG file, or a kind libjpeg cannot decode
  kTooLarge,
  kDamaged,       // corrupt or truncated data
  kOutOfMemory,
  kNoThumbnail,
};
ZRRESULT ToResult(Status s);
const char *StatusName(Status s);

class Decoder {
 public:
  explicit Decoder(FileOpener opener);
  ~Decoder();
  Decoder(const Decoder &) = delete;
  Decoder &operator=(const Decoder &) = delete;

  ZRRESULT SetParameter(uint32_t id, uintptr_t value);
  ZRRESULT GetParameter(uint32_t id, void *out);
  ZRRESULT Process(const ZrInput *input, ZrJpegPlanes *planes, ZrJpegInfo *info);

  // The reason of the last failure, for tests and logs.
  Status LastStatus() const { return last_; }

 private:
  struct OwnedPlanes {
    std::unique_ptr<uint8_t[]> block[3];
    ZrJpegPlanes planes{};
  };

  Status Result(Status s) {
    last_ = s;
    return s;
  }
  Status OpenPath(const std::u16string &path);
  Status DecodeNext(ZrJpegPlanes *planes);
  Status StartJob(JpegSession &session, const ZrJpegPlanes &planes, bool region, int divisor);
  Status DecodeOwned(JpegSession &session, ZrJpegPlanes *planes, ZrJpegInfo *info);
  Status ProcessThumbnail(ZrJpegPlanes *planes, ZrJpegInfo *info);
  Status FromSession(const JpegSession &session) const;
  Status FromJob(const DecodeJob &job) const;
  bool ReportedLayout(TargetLayout *layout) const;
  void ResetJob();

  FileOpener opener_;
  JpegSession session_;
  std::u16string path_;

  // Parameters.
  bool wholePicture_ = true;
  bool wholeSetToOne_ = false;  // parameter 1 was set to 1: Process reads the header only
  bool thumbnailMode_ = false;
  bool kindAsked_ = false;      // the caller asked for the decode kind: it loops over bands
  int orientation_ = 1;         // the open file's EXIF orientation (1 to 8)
  int divisor_ = 1;
  RECT region_{};
  ZrJpegPlanes target_{};
  bool haveTarget_ = false;

  // The decode in progress.
  enum class JobState { kNone, kRunning, kDone, kFailed };
  JobState state_ = JobState::kNone;
  Status jobFailure_ = Status::kDamaged;
  std::unique_ptr<DecodeJob> job_;

  // Planes the codec owns until the next Process or Uninit.
  OwnedPlanes owned_;
  std::vector<uint8_t> thumbnailBytes_;
  std::unique_ptr<JpegSession> thumbnailSession_;

  Status last_ = Status::kOk;
};

}  // namespace zrjpeg
