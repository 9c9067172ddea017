/*
 * Runs the manual clock in pieces cut at multiples of the step, counted from start_, and saves a
 * settled screen at each multiple reached. Prepare has to make the folder before the first save;
 * failed saves are only counted, and the clock runs on.
 */
#include "recorder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "actions.h"
#include "plat/host.h"
#include "result_text.h"

namespace lxview {

Recorder::Recorder(std::string folder, DWORD step, DWORD start)
    : folder_(std::move(folder)), step_(step ? step : 1), start_(start) {}

bool Recorder::Prepare() const {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (std::filesystem::is_directory(folder_, ec)) return true;
  ReportFailure(folder_, "cannot make the folder for the recorded screens");
  return false;
}

void Recorder::RunFor(DWORD milliseconds) {
  while (milliseconds > 0) {
    const DWORD now = GetTickCount() - start_;
    // With step 10, time 23 leaves 7 ms to go; time 20 leaves a full 10, so its screen is not
    // saved twice.
    const DWORD toFrame = step_ - now % step_;
    const DWORD run = toFrame < milliseconds ? toFrame : milliseconds;
    plathost::RunFor(run);
    milliseconds -= run;
    // A last piece that ends short of a multiple saves nothing.
    if (run == toFrame) {
      Settle();
      Save(now + run);
    }
  }
}

void Recorder::Save(DWORD at) {
  char name[32];
  std::snprintf(name, sizeof name, "/t%07u.png", static_cast<unsigned>(at));
  const std::string path = folder_ + name;
  if (plathost::SaveScreenPng(path)) return;
  ReportFailure(path, "cannot be written");
  ++failures_;
}

}  // namespace lxview
