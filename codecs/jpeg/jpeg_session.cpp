#include "jpeg_session.h"

#include <cstring>

#include <jerror.h>

namespace zrjpeg {

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// Warnings that do not mean the pixels are wrong. Every other warning
// (premature end of data, bad Huffman or arithmetic codes, lost restart
// markers, a bad progression) means the decoder filled in samples it never
// read; unlike libjpeg's own tools, which print such warnings and carry
// on, the viewer treats the file as damaged.
bool IsHarmlessWarning(int code) {
  switch (code) {
    case JWRN_ADOBE_XFORM:      // unknown Adobe transform value, treated as none
    case JWRN_EXTRANEOUS_DATA:  // stray bytes before a marker, skipped
    case JWRN_JFIF_MAJOR:       // a future JFIF version
    case JWRN_BOGUS_ICC:        // an ICC segment we do not use
    case JWRN_TOO_MUCH_DATA:    // a read past the last row, answered with nothing
      return true;
    default:
      return false;
  }
}

}  // namespace

int DctScaleIndex(int divisor) {
  if (divisor >= 8) return 3;
  if (divisor >= 4) return 2;
  if (divisor >= 2) return 1;
  return 0;
}

const char *SessionErrorName(SessionError e) {
  switch (e) {
    case SessionError::kNone: return "none";
    case SessionError::kCannotOpen: return "cannot open";
    case SessionError::kNotJpeg: return "not a JPEG file";
    case SessionError::kUnsupported: return "unsupported JPEG kind";
    case SessionError::kTooLarge: return "picture too large";
    case SessionError::kCorrupt: return "damaged or truncated data";
    case SessionError::kOutOfMemory: return "out of memory";
  }
  return "?";
}

JpegSession::JpegSession() {
  cinfo_.err = jpeg_std_error(&err_.pub);
  err_.pub.error_exit = OnErrorExit;
  err_.pub.emit_message = OnEmitMessage;
  err_.pub.output_message = OnOutputMessage;
  err_.owner = this;
  src_.owner = this;
  src_.pub.init_source = InitSource;
  src_.pub.fill_input_buffer = FillInputBuffer;
  src_.pub.skip_input_data = SkipInputData;
  src_.pub.resync_to_restart = jpeg_resync_to_restart;
  src_.pub.term_source = TermSource;
  progress_.progress_monitor = OnProgress;
  buffer_.reset(new (std::nothrow) uint8_t[kBufferSize]);
  if (!buffer_) return;
  if (setjmp(err_.jump) != 0) return;  // creation ran out of memory
  jpeg_create_decompress(&cinfo_);
  created_ = true;
  cinfo_.src = &src_.pub;
  cinfo_.progress = &progress_;
  cinfo_.mem->max_memory_to_use = memoryBound_;
}

JpegSession::~JpegSession() {
  if (created_) jpeg_destroy_decompress(&cinfo_);
}

void JpegSession::SetMemoryBound(long bytes) {
  memoryBound_ = bytes > 0 ? bytes : kDefaultMemoryBound;
  if (created_) cinfo_.mem->max_memory_to_use = memoryBound_;
}

bool JpegSession::Open(std::unique_ptr<ZrByteSource> source, bool saveExif) {
  Abort();
  hasHeader_ = false;
  source_ = std::move(source);
  saveExif_ = saveExif;
  error_ = SessionError::kNone;
  if (!created_) {
    error_ = SessionError::kOutOfMemory;
    return false;
  }
  if (!source_) {
    error_ = SessionError::kCannotOpen;
    return false;
  }
  return ReadHeader();
}

bool JpegSession::Rewind() {
  Abort();
  hasHeader_ = false;
  if (!created_ || !source_) return false;
  source_->Seek(0);
  return ReadHeader();
}

void JpegSession::Abort() {
  ready_ = false;
  if (created_) jpeg_abort_decompress(&cinfo_);
  src_.pub.bytes_in_buffer = 0;
  src_.pub.next_input_byte = nullptr;
}

bool JpegSession::ReadHeader() {
  src_.pub.bytes_in_buffer = 0;
  src_.pub.next_input_byte = nullptr;
  pending_ = SessionError::kNone;
  bool ok = Guarded([&] {
    jpeg_save_markers(&cinfo_, JPEG_APP0 + 1, saveExif_ ? 0xFFFF : 0);
    jpeg_read_header(&cinfo_, TRUE);
    if (!Summarise()) Fail(pending_);
  });
  hasHeader_ = ok;
  ready_ = ok;
  return ok;
}

bool JpegSession::BeginDecode() {
  if (!ready_ && !Rewind()) return false;
  ready_ = false;
  return true;
}

// Checks the header against what the viewer decodes and records how the
// planes will come out. Runs under the guard (jpeg_calc_output_dimensions
// may raise an error).
bool JpegSession::Summarise() {
  HeaderSummary h;
  h.width = static_cast<int>(cinfo_.image_width);
  h.height = static_cast<int>(cinfo_.image_height);
  h.components = cinfo_.num_components;
  h.colourSpace = cinfo_.jpeg_color_space;
  h.adobeInverted = cinfo_.saw_Adobe_marker;
  h.multiScan = cinfo_.progressive_mode || cinfo_.comps_in_scan < cinfo_.num_components;
  if (h.width <= 0 || h.height <= 0) {
    pending_ = SessionError::kCorrupt;
    return false;
  }
  if (!zr::WithinCaps(zr::PictureFormat::kJpeg, h.width, h.height)) {
    pending_ = SessionError::kTooLarge;
    return false;
  }
  if (cinfo_.data_precision != 8) {
    pending_ = SessionError::kUnsupported;
    return false;
  }
  const jpeg_component_info *c = cinfo_.comp_info;
  if (h.components == 1) {
    h.kind = PictureKind::kGrey;
  } else if (h.components == 3 && h.colourSpace == JCS_YCbCr) {
    // Raw planes when both chroma components share one sampling and luma
    // has the largest, at 1x or 2x the chroma on each axis.
    bool sameChroma = c[1].h_samp_factor == c[2].h_samp_factor && c[1].v_samp_factor == c[2].v_samp_factor;
    int rx = c[0].h_samp_factor / c[1].h_samp_factor;
    int ry = c[0].v_samp_factor / c[1].v_samp_factor;
    bool fits = sameChroma && c[0].h_samp_factor == cinfo_.max_h_samp_factor &&
                c[0].v_samp_factor == cinfo_.max_v_samp_factor && c[0].h_samp_factor % c[1].h_samp_factor == 0 &&
                c[0].v_samp_factor % c[1].v_samp_factor == 0 && (rx == 1 || rx == 2) && (ry == 1 || ry == 2);
    h.kind = fits ? PictureKind::kYuv : PictureKind::kColourPlanes;
  } else if ((h.components == 3 && h.colourSpace == JCS_RGB) ||
             (h.components == 4 && (h.colourSpace == JCS_CMYK || h.colourSpace == JCS_YCCK))) {
    h.kind = PictureKind::kColourPlanes;
  } else {
    pending_ = SessionError::kUnsupported;
    return false;
  }
  if (h.multiScan) {
    // What libjpeg's coefficient controller allocates for buffered-image
    // decoding: every component's blocks, rounded up to whole MCUs.
    for (int i = 0; i < h.components; ++i) {
      const uint64_t across = (uint64_t(c[i].width_in_blocks) + c[i].h_samp_factor - 1) / c[i].h_samp_factor *
                              uint64_t(c[i].h_samp_factor);
      const uint64_t down = (uint64_t(c[i].height_in_blocks) + c[i].v_samp_factor - 1) / c[i].v_samp_factor *
                            uint64_t(c[i].v_samp_factor);
      h.coefficientBytes += across * down * sizeof(JBLOCK);
    }
  }
  if (h.kind == PictureKind::kYuv) {
    for (int i = 0; i < 4; ++i) {
      cinfo_.scale_num = 1;
      cinfo_.scale_denom = static_cast<unsigned>(kDctScales[i]);
      jpeg_calc_output_dimensions(&cinfo_);
      int lumaX = c[0].h_samp_factor * c[0].DCT_scaled_size;
      int lumaY = c[0].v_samp_factor * c[0].DCT_scaled_size;
      int chromaX = c[1].h_samp_factor * c[1].DCT_scaled_size;
      int chromaY = c[1].v_samp_factor * c[1].DCT_scaled_size;
      if (chromaX <= 0 || chromaY <= 0 || lumaX % chromaX != 0 || lumaY % chromaY != 0 ||
          lumaX / chromaX > 2 || lumaY / chromaY > 2) {
        // A layout the raw path cannot describe at this scale.
        h.kind = PictureKind::kColourPlanes;
        break;
      }
      h.rawLayout[i] = ChromaLayout{lumaX / chromaX, lumaY / chromaY};
    }
    cinfo_.scale_denom = 1;
  }
  header_ = h;
  return true;
}

bool JpegSession::ExifSegment(const uint8_t **data, size_t *size) const {
  if (!hasHeader_) return false;
  for (jpeg_saved_marker_ptr m = cinfo_.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      *data = m->data;
      *size = m->data_length;
      return true;
    }
  }
  return false;
}

void JpegSession::Fail(SessionError e) {
  pending_ = e == SessionError::kNone ? SessionError::kCorrupt : e;
  longjmp(err_.jump, 1);
}

void JpegSession::OnFailure() {
  error_ = pending_ == SessionError::kNone ? SessionError::kCorrupt : pending_;
  pending_ = SessionError::kNone;
  ready_ = false;
  jpeg_abort_decompress(&cinfo_);
}

void JpegSession::OnErrorExit(j_common_ptr cinfo) {
  auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
  JpegSession *self = err->owner;
  (*cinfo->err->format_message)(cinfo, self->message_);
  if (self->pending_ == SessionError::kNone) {
    switch (cinfo->err->msg_code) {
      case JERR_OUT_OF_MEMORY:
      case JERR_NO_BACKING_STORE:  // the coefficient buffers exceed the memory bound
        self->pending_ = SessionError::kOutOfMemory;
        break;
      case JERR_NO_SOI:
        self->pending_ = SessionError::kNotJpeg;
        break;
      case JERR_BAD_PRECISION:
      case JERR_NOT_COMPILED:
        self->pending_ = SessionError::kUnsupported;
        break;
      default:
        self->pending_ = SessionError::kCorrupt;
        break;
    }
  }
  longjmp(err->jump, 1);
}

void JpegSession::OnEmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  if (IsHarmlessWarning(cinfo->err->msg_code)) {
    cinfo->err->num_warnings++;
    return;
  }
  auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->owner->message_);
  err->owner->pending_ = SessionError::kCorrupt;
  longjmp(err->jump, 1);
}

void JpegSession::OnOutputMessage(j_common_ptr) {}

void JpegSession::OnProgress(j_common_ptr cinfo) {
  auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) {
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    std::snprintf(err->owner->message_, sizeof err->owner->message_, "more than %d scans", kMaxScans);
    err->owner->Fail(SessionError::kCorrupt);
  }
}

void JpegSession::InitSource(j_decompress_ptr) {}

boolean JpegSession::FillInputBuffer(j_decompress_ptr cinfo) {
  JpegSession *self = reinterpret_cast<SourceManager *>(cinfo->src)->owner;
  size_t n = self->source_ ? self->source_->Read(self->buffer_.get(), kBufferSize) : 0;
  if (n == 0) {
    // The file ends before the data it announced: a truncated file. libjpeg
    // would pad with an EOI marker and warn; the viewer fails instead.
    self->pending_ = SessionError::kCorrupt;
    ERREXIT(cinfo, JERR_INPUT_EOF);
  }
  cinfo->src->next_input_byte = self->buffer_.get();
  cinfo->src->bytes_in_buffer = n;
  return TRUE;
}

void JpegSession::SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr *src = cinfo->src;
  size_t n = static_cast<size_t>(count);
  if (n <= src->bytes_in_buffer) {
    src->next_input_byte += n;
    src->bytes_in_buffer -= n;
    return;
  }
  JpegSession *self = reinterpret_cast<SourceManager *>(src)->owner;
  n -= src->bytes_in_buffer;
  src->bytes_in_buffer = 0;
  src->next_input_byte = nullptr;
  // Skipping past the end is allowed; the next fill then reports the
  // truncation.
  self->source_->Seek(self->source_->Tell() + n);
}

void JpegSession::TermSource(j_decompress_ptr) {}

}  // namespace zrjpeg
