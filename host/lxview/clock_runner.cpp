/*
 * With recording on, moves the manual clock in pieces that end on the next multiple of the step,
 * then settles and writes the screen for the multiples passed. next_ ties the methods together:
 * Begin sets it to 0, WriteScreens alone moves it on, and Run reads it to know where to stop.
 * Begin has to come first, as elapsed time counts from its start_, and Finish last, as it closes
 * the animation.
 */
#include "clock_runner.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "actions.h"
#include "plat/host.h"
#include "result_text.h"

namespace lxview {
namespace {

std::string ScreenName(const std::string &dir, uint64_t ms) {
  char name[32];
  std::snprintf(name, sizeof name, "/t%07llu.png", static_cast<unsigned long long>(ms));
  return dir + name;
}

}  // namespace

ClockRunner::ClockRunner(Recording recording) : recording_(std::move(recording)) {
  // A step of 0 would keep the loop in WriteScreens from ever ending.
  if (recording_.stepMs < 1) recording_.stepMs = 1;
}

ClockRunner::~ClockRunner() = default;

bool ClockRunner::Begin() {
  start_ = GetTickCount();
  next_ = 0;
  if (!recording_.dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(recording_.dir, ec);
    // The folder itself is tested, so one that already exists is accepted.
    if (!std::filesystem::is_directory(recording_.dir, ec)) {
      ReportFailure(recording_.dir, "cannot make the recording folder");
      return false;
    }
  }
  if (!recording_.animation.empty()) {
    animation_ = std::make_unique<ApngWriter>();
    if (!animation_->Open(recording_.animation, plathost::ScreenWidth(), plathost::ScreenHeight())) {
      ReportFailure(recording_.animation, "the animation cannot be written");
      return false;
    }
  }
  return true;
}

// The cast keeps the difference right when the tick count wraps: a start of 0xFFFFFFF0 and a count
// of 0x10 give 32 ms.
uint64_t ClockRunner::Elapsed() const { return static_cast<DWORD>(GetTickCount() - start_); }

void ClockRunner::Record() {
  if (!recording_.On()) return;
  Settle();
  WriteScreens(Elapsed());
}

// With step 10, next_ 20 and upToMs 45, the screen is saved for 20 and copied for 30 and 40, the
// animation gets one frame at 20, and next_ becomes 50. A failed write clears ok_ but does not
// stop the recording.
bool ClockRunner::WriteScreens(uint64_t upToMs) {
  if (next_ > upToMs) return ok_;
  // One screen for every multiple passed; the first is encoded, the rest
  // are copies of it.
  const std::string first = ScreenName(recording_.dir, next_);
  if (!recording_.dir.empty() && !plathost::SaveScreenPng(first)) {
    ReportFailure(first, "the screen cannot be written");
    ok_ = false;
  }
  if (animation_ && !animation_->Add(plathost::ReadScreenRgb(), next_)) ok_ = false;
  for (next_ += uint64_t(recording_.stepMs); next_ <= upToMs; next_ += uint64_t(recording_.stepMs)) {
    if (recording_.dir.empty()) continue;
    std::error_code ec;
    std::filesystem::copy_file(first, ScreenName(recording_.dir, next_),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      ReportFailure(ScreenName(recording_.dir, next_), "the screen cannot be written");
      ok_ = false;
    }
  }
  return ok_;
}

void ClockRunner::Run(DWORD ms) {
  if (!recording_.On()) {
    plathost::RunFor(ms);
    return;
  }
  const uint64_t end = Elapsed() + ms;
  // From time 0 with next_ 10, a run of 25 ms at step 10 stops at 10, 20 and 25, and the last stop
  // writes nothing. The time is read again on each pass because handlers can move the clock too.
  for (uint64_t now = Elapsed(); now < end; now = Elapsed()) {
    const uint64_t to = std::min(end, next_);
    if (to > now) {
      // A handler that sleeps holds the window's thread while the clock
      // moves: the times it passed get the screen it left, before the
      // timers that fell due meanwhile run.
      const uint64_t passing = next_;
      if (!plathost::RunForUntil(static_cast<DWORD>(to - now), [&] { return Elapsed() > passing; })) {
        // The present moment is left out, since Record writes it after settling: asleep from 20 to
        // 50, a handler leaves its screen to 20, 30 and 40.
        WriteScreens(Elapsed() - 1);
      }
    }
    Record();
  }
}

void ClockRunner::Jump(DWORD ms) {
  plathost::AdvanceClock(ms);
  Record();
}

bool ClockRunner::Finish() {
  if (!recording_.On()) return true;
  Record();
  // next_ is one step past the last multiple written, which gives the last frame its end.
  if (animation_ && !animation_->Close(next_)) {
    ReportFailure(recording_.animation, "the animation cannot be written");
    ok_ = false;
  }
  animation_.reset();
  return ok_;
}

}  // namespace lxview
