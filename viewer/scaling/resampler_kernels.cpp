// The four resampler kernels: the driver that plans a call (which source
// columns each plane's samples reach, how box taps fall, scratch rows) and
// picks the row kernels once, portable or AVX2, by the processor. The row
// kernels themselves are in resampler_rows.inc.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scaling/avx2_target.h"
#include "scaling/resampler.h"
#include "scaling/rgb565_convert.h"

namespace {

enum class Filter { kFast, kBilinear, kFive, kBox, kWideBox };

// floor(x / n) == (x * m) >> s for every x from 0 to 255 n, in 32-bit
// unsigned arithmetic: the division of a box sum (at most 225 taps of 255)
// by its tap count, and of five samples by 5. With m = ceil(2^s / n) and
// e = m n - 2^s, the quotient is exact while x e < 2^s; the smallest such
// s whose products stay below 2^32 is taken (one exists for every n up to
// 225, checked at compile time).
struct Divisor {
  uint32_t m = 0;
  uint32_t s = 0;
};
constexpr int32_t kMaxTaps = 225;

constexpr Divisor DivisorFor(uint64_t n) {
  if (n == 0) return Divisor{0, 0};  // an empty box averages 0
  const uint64_t most = 255 * n;
  for (uint32_t s = 0; s < 40; ++s) {
    const uint64_t m = ((uint64_t(1) << s) + n - 1) / n;
    const uint64_t e = m * n - (uint64_t(1) << s);
    if (most * e < (uint64_t(1) << s) && most * m < (uint64_t(1) << 32)) return Divisor{uint32_t(m), s};
  }
  return Divisor{0, 64};  // none: marks the table as unusable
}

struct DivisorTable {
  Divisor d[kMaxTaps + 1];
  constexpr DivisorTable() {
    for (int32_t n = 0; n <= kMaxTaps; ++n) d[n] = DivisorFor(uint64_t(n));
  }
};
constexpr DivisorTable kDivisors;

constexpr bool AllDivisorsExist() {
  for (int32_t n = 0; n <= kMaxTaps; ++n)
    if (kDivisors.d[n].s > 32) return false;
  return true;
}
static_assert(AllDivisorsExist());

struct Plane {
  const uint8_t *data = nullptr;
  int32_t stride = 0;
};

// How one plane's samples of a row take their source columns: `count`
// samples from column entries 0..count-1, reaching source columns
// lo .. lo + span - 1. For the box filters also each entry's first tap
// (relative to lo) and tap count, the step of evenly spaced taps, the tap
// count most entries share and whether window sums pay off.
struct ColumnView {
  int32_t count = 0;
  int32_t lo = 0, span = 0;
  const int32_t *first = nullptr;
  const int32_t *taps = nullptr;
  int32_t step = 1;
  int32_t common = 0;
  bool uniform = true;
  // With window sums: the leading entries that have the common tap count.
  bool windows = false;
  int32_t commonEntries = 0;
};

// Rows the kernels write and read between their steps, sized by the
// driver for the widest span of the call.
struct Scratch {
  uint8_t *yRow, *cbRow, *crRow;
  uint32_t *outRow;
  uint16_t *sums, *wsums;
  uint8_t *lows, *highs, *wlows, *whighs;
  uint32_t *boxSums;
  uint8_t *boxLows, *boxHighs;
  int32_t *lerp[5];
};

struct Job {
  const int32_t *colIndex, *rowIndex, *colW, *rowW;
  int32_t evenWidth;
  Filter filter;
  bool halfWidth, halfHeight;
  Plane luma, cb, cr;
  ColumnView lumaPlan, chromaPlan;
  int32_t first, last;
  uint8_t *output;
  Scratch *scratch;
  const Divisor *divisors;
};

namespace portable {
#include "scaling/resampler_rows.inc"
}  // namespace portable

// The same kernels for processors with AVX2 (see avx2_target.h).
#if LX_AVX2_TARGET
#define LX_RESAMPLER_AVX2 1
LX_BEGIN_AVX2_FUNCTIONS
namespace avx2 {
#include "scaling/resampler_rows.inc"
}  // namespace avx2
LX_END_AVX2_FUNCTIONS
#endif

std::atomic<int> g_kernels{static_cast<int>(CResampler::Kernels::kBest)};

bool ProcessorHasAvx2() {
#ifdef LX_RESAMPLER_AVX2
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

bool UseAvx2() {
  return g_kernels.load(std::memory_order_relaxed) == static_cast<int>(CResampler::Kernels::kBest) &&
         ProcessorHasAvx2();
}

// Column plans, worked out once per call from the weight tables.
struct ColumnPlan {
  ColumnView view;
  std::vector<int32_t> first, taps;
};

// Bilinear and five-sample entries: the columns their triples (E / 3 of
// them per entry) and the next columns reach.
void PlanTriples(const int32_t *colW, int32_t entrySize, int32_t count, ColumnPlan *plan) {
  int32_t lo = INT32_MAX, hi = -1;
  for (int32_t k = 0; k < count; ++k)
    for (int32_t t = 0; t < entrySize; t += 3) {
      const int32_t c = colW[int64_t(k) * entrySize + t];
      lo = c < lo ? c : lo;
      hi = c + 1 > hi ? c + 1 : hi;
    }
  plan->view.count = count;
  plan->view.lo = count > 0 ? lo : 0;
  plan->view.span = count > 0 ? hi - lo + 1 : 0;
}

// Box entries: each entry's used taps (the -1 entries come last), their
// span, whether every entry steps evenly by the same amount, and the tap
// count of entry 0, which all but the entries at the right edge share.
void PlanBox(const int32_t *colW, int32_t count, bool windows, ColumnPlan *plan) {
  plan->first.assign(size_t(count > 0 ? count : 0), 0);
  plan->taps.assign(size_t(count > 0 ? count : 0), 0);
  int32_t lo = INT32_MAX, hi = -1, step = 1;
  bool stepKnown = false, uniform = true;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t *ct = colW + int64_t(k) * 15;
    int32_t n = 0;
    while (n < 15 && ct[n] != -1) ++n;
    plan->taps[k] = n;
    for (int32_t c = 0; c < n; ++c) {
      lo = ct[c] < lo ? ct[c] : lo;
      hi = ct[c] > hi ? ct[c] : hi;
    }
    if (n >= 2 && !stepKnown) {
      step = ct[1] - ct[0];
      stepKnown = true;
    }
    for (int32_t c = 1; c < n; ++c) uniform = uniform && ct[c] - ct[c - 1] == step;
  }
  if (hi < lo) lo = 0, hi = -1;
  for (int32_t k = 0; k < count; ++k) plan->first[k] = plan->taps[k] ? colW[int64_t(k) * 15] - lo : 0;
  ColumnView &v = plan->view;
  v.count = count;
  v.lo = lo;
  v.span = hi - lo + 1;
  v.step = step;
  v.uniform = uniform;
  v.common = count > 0 ? plan->taps[0] : 0;
  v.windows = windows && uniform && v.common > 1 && v.common <= 15 && v.span - (v.common - 1) * step > 0;
  while (v.windows && v.commonEntries < count && plan->taps[v.commonEntries] == v.common) ++v.commonEntries;
  v.first = plan->first.data();
  v.taps = plan->taps.data();
}

template <bool kHalfWidth, bool kHalfHeight>
void Dispatch(const CResampler &rs, const uint8_t *py, const uint8_t *pcb, const uint8_t *pcr, int32_t stride0,
              int32_t stride1, int32_t first, int32_t last) {
  if (first > last || rs.evenWidth <= 0) return;
  const int32_t w = rs.evenWidth;
  const int32_t chromaCount = kHalfWidth ? w / 2 : w;
  Filter filter = Filter::kFast;
  if (rs.filtered && rs.HasWeightTables()) {
    switch (rs.mode) {
      case 0: filter = Filter::kBilinear; break;
      case 1: filter = Filter::kFive; break;
      case 3: filter = Filter::kBox; break;
      default: filter = Filter::kWideBox; break;
    }
  }
  const int32_t *colW = rs.columnWeights.get();
  ColumnPlan luma, chroma;
  switch (filter) {
    case Filter::kFast: break;
    case Filter::kBilinear:
      PlanTriples(colW, 3, w, &luma);
      PlanTriples(colW, 3, chromaCount, &chroma);
      break;
    case Filter::kFive:
      PlanTriples(colW, 15, w, &luma);
      PlanTriples(colW, 15, chromaCount, &chroma);
      break;
    case Filter::kBox:
    case Filter::kWideBox:
      // Window sums cost a pass over the span per tap; they pay off while
      // the boxes are narrow (mode 3), not for the spread taps of mode 4.
      PlanBox(colW, w, filter == Filter::kBox, &luma);
      PlanBox(colW, chromaCount, filter == Filter::kBox, &chroma);
      break;
  }

  const int32_t widest = luma.view.span > chroma.view.span ? luma.view.span : chroma.view.span;
  const size_t span = size_t(widest > 0 ? widest : 0) + 1;
  std::vector<uint8_t> bytes(size_t(w) * 5 + span * 4);
  std::vector<uint16_t> shorts(span * 2);
  std::vector<uint32_t> boxSums(size_t(w) + 1);
  std::vector<uint32_t> outRow(size_t(w / 2) + 1);
  const bool lerps = filter == Filter::kBilinear || filter == Filter::kFive;
  std::vector<int32_t> lerp(lerps ? span * (filter == Filter::kFive ? 5 : 1) : 0);
  Scratch scratch{};
  scratch.yRow = bytes.data();
  scratch.cbRow = scratch.yRow + w;
  scratch.crRow = scratch.cbRow + w;
  scratch.lows = scratch.crRow + w;
  scratch.highs = scratch.lows + span;
  scratch.wlows = scratch.highs + span;
  scratch.whighs = scratch.wlows + span;
  scratch.boxLows = scratch.whighs + span;
  scratch.boxHighs = scratch.boxLows + w;
  scratch.boxSums = boxSums.data();
  scratch.outRow = outRow.data();
  scratch.sums = shorts.data();
  scratch.wsums = scratch.sums + span;
  for (int i = 0; i < 5; ++i) scratch.lerp[i] = lerps && (i == 0 || filter == Filter::kFive) ? &lerp[span * i] : nullptr;

  Job job{};
  job.colIndex = rs.columnIndex.get();
  job.rowIndex = rs.rowIndex.get();
  job.colW = colW;
  job.rowW = rs.rowWeights.get();
  job.evenWidth = w;
  job.filter = filter;
  job.halfWidth = kHalfWidth;
  job.halfHeight = kHalfHeight;
  job.luma = Plane{py, stride0};
  job.cb = Plane{pcb, stride1};
  job.cr = Plane{pcr, stride1};
  job.lumaPlan = luma.view;
  job.chromaPlan = chroma.view;
  job.first = first;
  job.last = last;
  job.output = static_cast<uint8_t *>(rs.output);
  job.scratch = &scratch;
  job.divisors = kDivisors.d;
#ifdef LX_RESAMPLER_AVX2
  if (UseAvx2()) {
    avx2::Run(job);
    return;
  }
#endif
  portable::Run(job);
}

}  // namespace

void CResampler::UseKernels(Kernels kernels) { g_kernels.store(static_cast<int>(kernels)); }

bool CResampler::Avx2Available() { return ProcessorHasAvx2(); }

bool CResampler::DividesExactly(uint32_t x, int32_t n) {
  if (n < 1 || n > kMaxTaps) return false;
  const Divisor d = kDivisors.d[n];
  return ((x * d.m) >> d.s) == x / uint32_t(n);
}

void CResampler::ScaleYuv444(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0,
                             int32_t stride1, int32_t first, int32_t last) {
  Dispatch<false, false>(*this, y, cb, cr, stride0, stride1, first, last);
}
void CResampler::ScaleYuv422(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0,
                             int32_t stride1, int32_t first, int32_t last) {
  Dispatch<true, false>(*this, y, cb, cr, stride0, stride1, first, last);
}
void CResampler::ScaleYuv440(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0,
                             int32_t stride1, int32_t first, int32_t last) {
  Dispatch<false, true>(*this, y, cb, cr, stride0, stride1, first, last);
}
void CResampler::ScaleYuv420(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int32_t stride0,
                             int32_t stride1, int32_t first, int32_t last) {
  Dispatch<true, true>(*this, y, cb, cr, stride0, stride1, first, last);
}
