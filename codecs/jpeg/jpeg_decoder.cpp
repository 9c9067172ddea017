/*
 * Drives JPEG decoding behind a numbered-parameter interface and a one-call Process. SetParameter
 * opens a path and stores mode, region, scale and target planes; GetParameter reports on the
 * header or, for the planes id, decodes the next part into the caller's planes. Process opens a
 * file and returns its size, its thumbnail or a full decode in planes the decoder owns. state_
 * guards the parameter-driven job, which starts on the first planes request; its end or failure is
 * reported again until ResetJob clears it. Internal outcomes are Status values, turned into result
 * codes on return.
 */
#include "jpeg_decoder.h"

#include <algorithm>
#include <climits>
#include <new>

#include "exif_thumbnail.h"

namespace zrjpeg {

namespace {

// The image loader's whole-picture decode and thumbnails go into planes
// the codec allocates at full resolution; these caps come before any such
// allocation.
constexpr uint64_t kMaxOwnedPixels = zr::kMaxHeldPixels;
// 4,194,304 pixels, for example 2048 x 2048.
constexpr uint64_t kMaxThumbnailPixels = uint64_t{1} << 22;
constexpr size_t kMaxPathChars = 32767;
constexpr int kBandRows = 16;

// Stops at maxChars even without a terminator. Null gives an empty path, which OpenPath reports as
// a file it cannot open.
std::u16string CopyPath(const char16_t *p, size_t maxChars) {
  std::u16string path;
  if (!p) return path;
  for (size_t i = 0; i < maxChars && p[i] != 0; ++i) path.push_back(p[i]);
  return path;
}

// Widened before multiplying: 65500 x 65500 is 4,290,250,000, too large for a 32-bit int.
uint64_t Pixels(const HeaderSummary &h) { return static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.height); }

// The layout libjpeg delivers at a divisor (region decodes run at 1).
TargetLayout NativeLayout(const HeaderSummary &h, int divisor) {
  switch (h.kind) {
    case PictureKind::kGrey: return TargetLayout{false, 2, 2};  // neutral 4:2:0 chroma: the smallest planes
    case PictureKind::kColourPlanes: return TargetLayout{true, 1, 1};
    case PictureKind::kYuv: break;
  }
  // Depends on the divisor because libjpeg may enlarge chroma by IDCT scaling, so 4:2:0 at full
  // size need not stay 4:2:0 when reduced.
  const ChromaLayout &l = h.rawLayout[DctScaleIndex(divisor)];
  return TargetLayout{false, l.divX, l.divY};
}

bool Compatible(const HeaderSummary &h, const TargetLayout &t) {
  if (h.kind == PictureKind::kColourPlanes) return t.colourPlanes;
  if (h.kind == PictureKind::kYuv) return !t.colourPlanes;
  return true;
}

}  // namespace

ZRRESULT ToResult(Status s) {
  switch (s) {
    case Status::kOk: return kZrOk;
    case Status::kMoreRows: return kZrMoreRows;
    case Status::kNoMoreData: return kZrNoMoreData;
    case Status::kCannotOpen: return kZrNoMoreData;  // 0x80000003 also means "file cannot be opened"
    case Status::kBadCall:
    case Status::kNotJpeg:
    case Status::kTooLarge:
    case Status::kNoThumbnail: return kZrUnsupported;
    case Status::kOutOfMemory: return kZrOutOfMemory;
    case Status::kDamaged: return kZrFailed;
  }
  return kZrFailed;
}

const char *StatusName(Status s) {
  switch (s) {
    case Status::kOk: return "ok";
    case Status::kMoreRows: return "more rows follow";
    case Status::kNoMoreData: return "no more data";
    case Status::kBadCall: return "bad call";
    case Status::kCannotOpen: return "cannot open file";
    case Status::kNotJpeg: return "not a decodable JPEG file";
    case Status::kTooLarge: return "picture too large";
    case Status::kDamaged: return "damaged or truncated data";
    case Status::kOutOfMemory: return "out of memory";
    case Status::kNoThumbnail: return "no embedded thumbnail";
  }
  return "?";
}

Decoder::Decoder(FileOpener opener) : opener_(std::move(opener)) {}
Decoder::~Decoder() = default;

Status Decoder::FromSession(const JpegSession &session) const {
  switch (session.LastError()) {
    // A failed call that left no session error is still treated as damaged data.
    case SessionError::kNone:
    case SessionError::kCorrupt: return Status::kDamaged;
    case SessionError::kCannotOpen: return Status::kCannotOpen;
    case SessionError::kNotJpeg:
    case SessionError::kUnsupported: return Status::kNotJpeg;
    case SessionError::kTooLarge: return Status::kTooLarge;
    case SessionError::kOutOfMemory: return Status::kOutOfMemory;
  }
  return Status::kDamaged;
}

Status Decoder::FromJob(const DecodeJob &job) const {
  switch (job.Error()) {
    case JobError::kBadRequest: return Status::kBadCall;
    case JobError::kOutOfMemory: return Status::kOutOfMemory;
    case JobError::kNone:
    case JobError::kDecode: break;
  }
  return Status::kDamaged;
}

void Decoder::ResetJob() {
  // With no job the session is left alone, so a header just read survives changes of parameters.
  if (state_ == JobState::kNone) return;
  job_.reset();
  state_ = JobState::kNone;
  session_.Abort();
}

Status Decoder::OpenPath(const std::u16string &path) {
  ResetJob();
  path_ = path;
  // Reset before anything can fail, so a file that does not open cannot show the previous one's
  // orientation.
  orientation_ = 1;
  std::unique_ptr<ZrByteSource> source = path.empty() ? nullptr : opener_(path.c_str());
  if (!source) {
    session_.Open(nullptr, false);  // forget the previous file
    return Status::kCannotOpen;
  }
  // The EXIF segment is kept for the orientation (and the thumbnail); it
  // is read now, while libjpeg still holds it: a decode frees it.
  if (!session_.Open(std::move(source), true)) return FromSession(session_);
  const uint8_t *segment = nullptr;
  size_t segmentSize = 0;
  if (session_.ExifSegment(&segment, &segmentSize)) orientation_ = ReadExifOrientation(segment, segmentSize);
  return Status::kOk;
}

// value is a number or a pointer, depending on id. Mode, region and scale changes drop the current
// job, since it was started with the old ones; a new plane descriptor does not, and applies from
// the next job.
ZRRESULT Decoder::SetParameter(uint32_t id, uintptr_t value) {
  Status s = Status::kOk;
  switch (id) {
    case kZrJpegWholePicture:
      wholePicture_ = value != 0;
      // Only the exact value 1 makes Process return just the size; other non-zero values select
      // whole-picture mode and let it decode.
      wholeSetToOne_ = value == 1;
      ResetJob();
      break;
    case kZrJpegReset:
      break;  // acknowledged; it selects nothing here
    case kZrJpegPath:
      s = value ? OpenPath(CopyPath(reinterpret_cast<const char16_t *>(value), kMaxPathChars)) : Status::kBadCall;
      break;
    case kZrJpegRegion:
      if (!value) {
        s = Status::kBadCall;
        break;
      }
      // Copied without checks; DecodeJob::Start compares it with the picture, which may not be
      // open yet.
      region_ = *reinterpret_cast<const RECT *>(value);
      ResetJob();
      break;
    case kZrJpegPlanesParam:
      if (!value) {
        s = Status::kBadCall;
        break;
      }
      target_ = *reinterpret_cast<const ZrJpegPlanes *>(value);
      haveTarget_ = true;
      break;
    case kZrJpegScale:
      // Powers of two: DCT scaling gives 1, 2, 4, 8; larger ones subsample
      // the 1/8 decode.
      if (value == 0 || value > 65536 || (value & (value - 1)) != 0) {
        // 6 & 5 is 4, so 6 is refused, while 8 & 7 is 0 and 8 passes.
        s = Status::kBadCall;
        break;
      }
      if (static_cast<int>(value) != divisor_) {
        divisor_ = static_cast<int>(value);
        ResetJob();
      }
      break;
    case kZrJpegMemory:
      // long has 32 bits on Windows, so larger values are capped instead of turning negative.
      session_.SetMemoryBound(value > static_cast<uintptr_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(value));
      break;
    case kZrJpegThumbnail:
      thumbnailMode_ = value != 0;
      break;
    default:
      s = Status::kBadCall;
      break;
  }
  return ToResult(Result(s));
}

// Uses the same divisor as DecodeNext, so the colour type reported to the caller fits the decode
// that follows.
bool Decoder::ReportedLayout(TargetLayout *layout) const {
  if (!session_.HasHeader()) return false;
  *layout = NativeLayout(session_.Header(), wholePicture_ ? divisor_ : 1);
  return true;
}

ZRRESULT Decoder::GetParameter(uint32_t id, void *out) {
  if (!out) return ToResult(Result(Status::kBadCall));
  const HeaderSummary &h = session_.Header();
  const bool header = session_.HasHeader();
  auto *value = static_cast<int32_t *>(out);
  Status s = Status::kOk;
  switch (id) {
    case kZrJpegWidth:
      *value = header ? h.width : 0;
      if (!header) s = Status::kBadCall;
      break;
    case kZrJpegHeight:
      *value = header ? h.height : 0;
      if (!header) s = Status::kBadCall;
      break;
    case kZrJpegColourType: {
      TargetLayout layout;
      if (ReportedLayout(&layout)) {
        *value = ColourTypeOf(layout);
      } else {
        s = Status::kBadCall;
      }
      break;
    }
    case kZrJpegDecodeKind:
      if (!header) {
        s = Status::kBadCall;
        break;
      }
      // Progressive and multi-scan files need every scan before the first
      // row exists, so they are delivered in one step.
      *value = h.multiScan ? 1 : 0;
      // Asking has an effect: from here on DecodeNext delivers sequential whole pictures in bands.
      kindAsked_ = true;
      break;
    case kZrJpegOrientation:
      *value = header ? orientation_ : 1;
      if (!header) s = Status::kBadCall;
      break;
    case kZrJpegWorkingMemory:
      if (!header) {
        s = Status::kBadCall;
        break;
      }
      *static_cast<uint32_t *>(out) = static_cast<uint32_t>(std::min<uint64_t>(h.coefficientBytes, UINT32_MAX));
      break;
    case kZrJpegPlanesParam:
      // Here out is an input: the descriptor says where the rows go, and may be empty if one was
      // set earlier.
      s = DecodeNext(static_cast<ZrJpegPlanes *>(out));
      break;
    default:
      s = Status::kBadCall;
      break;
  }
  return ToResult(Result(s));
}

Status Decoder::StartJob(JpegSession &session, const ZrJpegPlanes &planes, bool region, int divisor) {
  TargetLayout layout;
  if (!LayoutOfColourType(planes.colourType, &layout) || !Compatible(session.Header(), layout)) return Status::kBadCall;
  auto job = std::make_unique<DecodeJob>();
  JobRequest request;
  request.region = region;
  request.rect = region_;
  request.divisor = divisor;
  request.layout = layout;
  request.planes = planes;
  // job_ is assigned only after a successful start, so a refused request leaves none to deliver
  // from.
  if (!job->Start(session, request)) return FromJob(*job);
  job_ = std::move(job);
  return Status::kOk;
}

// Decodes the next part: a band of 16 rows when the caller learnt that the
// file is sequential (it then loops over bands), otherwise everything.
Status Decoder::DecodeNext(ZrJpegPlanes *planes) {
  if (!session_.HasHeader()) return Status::kBadCall;
  if (state_ == JobState::kDone) return Status::kNoMoreData;
  if (state_ == JobState::kFailed) return jobFailure_;
  if (state_ == JobState::kNone) {
    // A descriptor without a first plane falls back on the one set earlier. It matters only when a
    // job starts; later calls go on with the planes of the first.
    const ZrJpegPlanes &desc = (planes->plane[0] || !haveTarget_) ? *planes : target_;
    Status s = StartJob(session_, desc, !wholePicture_, wholePicture_ ? divisor_ : 1);
    if (s != Status::kOk) {
      state_ = JobState::kFailed;
      jobFailure_ = s;
      return s;
    }
    state_ = JobState::kRunning;
  }
  const bool bands = wholePicture_ && kindAsked_ && !session_.Header().multiScan;
  // A height of 40 is padded to 48 rows, so banded calls return more rows, more rows, ok, and then
  // no more data.
  const int until = bands ? job_->RowsDone() + kBandRows : job_->Rows();
  if (!job_->DeliverUntil(session_, until)) {
    state_ = JobState::kFailed;
    // The error is read before the job goes, and kept so that later calls give the same answer.
    jobFailure_ = FromJob(*job_);
    job_.reset();
    return jobFailure_;
  }
  if (!job_->Finished()) return Status::kMoreRows;
  state_ = JobState::kDone;
  job_.reset();
  return Status::kOk;
}

Status Decoder::DecodeOwned(JpegSession &session, ZrJpegPlanes *planes, ZrJpegInfo *info) {
  const HeaderSummary &h = session.Header();
  if (Pixels(h) > kMaxOwnedPixels) return Status::kTooLarge;
  TargetLayout layout = NativeLayout(h, 1);
  PlaneGeometry g = WholePictureGeometry(h.width, h.height, layout);
  // The planes handed out belong to owned_, so the caller's pointers last until the next Process
  // call or the end of the decoder.
  owned_ = OwnedPlanes{};
  for (int p = 0; p < 3; ++p) {
    size_t bytes = static_cast<size_t>(g.cols[p]) * static_cast<size_t>(g.rows[p]);
    // Zero-filled, and null on failure instead of an exception, so that all planes can be released
    // and out of memory reported.
    owned_.block[p].reset(new (std::nothrow) uint8_t[bytes]());
    if (!owned_.block[p]) {
      owned_ = OwnedPlanes{};
      return Status::kOutOfMemory;
    }
    owned_.planes.plane[p] = owned_.block[p].get();
    owned_.planes.stride[p] = g.cols[p];
  }
  owned_.planes.colourType = ColourTypeOf(layout);
  DecodeJob job;
  JobRequest request;
  request.layout = layout;
  request.planes = owned_.planes;
  if (!job.Start(session, request) || !job.DeliverUntil(session, job.Rows())) {
    owned_ = OwnedPlanes{};
    return FromJob(job);
  }
  *planes = owned_.planes;
  // The picture's own size, without the padding: 100 x 50 here goes with 112 x 64 luma samples in
  // the planes.
  info->width = h.width;
  info->height = h.height;
  return Status::kOk;
}

Status Decoder::ProcessThumbnail(ZrJpegPlanes *planes, ZrJpegInfo *info) {
  const uint8_t *segment = nullptr, *data = nullptr;
  size_t segmentSize = 0, size = 0;
  if (!session_.ExifSegment(&segment, &segmentSize) || !FindExifThumbnail(segment, segmentSize, &data, &size)) {
    return Status::kNoThumbnail;
  }
  // Copied because data points into the first session's segment, while the thumbnail session needs
  // bytes that stay put as long as it reads.
  thumbnailBytes_.assign(data, data + size);
  thumbnailSession_ = std::make_unique<JpegSession>();
  if (!thumbnailSession_->Open(std::make_unique<ZrMemorySource>(thumbnailBytes_.data(), thumbnailBytes_.size()),
                               false) ||
      Pixels(thumbnailSession_->Header()) > kMaxThumbnailPixels) {
    return Status::kNoThumbnail;
  }
  Status s = DecodeOwned(*thumbnailSession_, planes, info);
  // Every failure of this decode, even a lack of memory, becomes "no thumbnail".
  return s == Status::kOk ? s : Status::kNoThumbnail;
}

ZRRESULT Decoder::Process(const ZrInput *input, ZrJpegPlanes *planes, ZrJpegInfo *info) {
  if (!input || !planes || !info) return ToResult(Result(Status::kBadCall));
  // The record's length is in bytes; a zero length means "terminated".
  size_t chars = input->length ? input->length / 2 : kMaxPathChars;
  std::u16string path = CopyPath(static_cast<const char16_t *>(input->path), chars < kMaxPathChars ? chars : kMaxPathChars);
  owned_ = OwnedPlanes{};
  // The session goes before the bytes its source was built on.
  thumbnailSession_.reset();
  thumbnailBytes_.clear();
  Status s = OpenPath(path);
  if (s == Status::kOk) {
    if (thumbnailMode_) {
      s = ProcessThumbnail(planes, info);
    } else if (wholePicture_ && wholeSetToOne_) {
      // The caller wants the size only (it set whole-picture mode first).
      info->width = session_.Header().width;
      info->height = session_.Header().height;
      // This result says that no pixels were delivered; the file stays open for decoding through
      // the parameters.
      s = Status::kMoreRows;
    } else {
      s = DecodeOwned(session_, planes, info);
    }
  }
  return ToResult(Result(s));
}

}  // namespace zrjpeg
