// What the desktop tests share: lxshow started on the virtual X server
// (run_desktop.sh starts one) and waited on through its status lines,
// xdotool input, lxview runs, and the comparison of screens in RGB565.
// Every wait is for one of lxshow's status lines, bounded, never a fixed
// time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "desktop_process.h"

namespace desktop_test {

constexpr int kBoundMs = 30000;

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadPng(const std::string &path, Image *out);

// Pixels whose RGB565 values differ: the screen is RGB565, and the two
// programs may widen it to 8 bits a channel differently. Empty when none.
std::string Rgb565Differences(const Image &a, const Image &b);

// The fingerprint lxshow's status line gives as screen= for a screen that
// shows 'image' (its RGB565 values), in the same text form.
std::string FingerprintOf(const Image &image);

long Number(const Fields &f, const char *name);

class DesktopTest : public ::testing::Test {
 protected:
  // Writes the fixtures: a.bmp (640 x 480), c.bmp (320 x 240), e.bmp
  // (200 x 300), broken.jpg and an empty folder.
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static std::string Path(const std::string &name) { return folder_ + "/" + name; }
  static std::string Bin(const char *program) { return std::string(LX_BIN_DIR) + "/" + program; }

  // Starts lxshow at scale 1 (its window is the screen) with a 480 x 640
  // screen and 'options' (which may set another), and waits for its first
  // picture to be on screen.
  void Start(const std::vector<std::string> &inputs, const std::string &shot,
             const std::vector<std::string> &options = {});
  // Runs xdotool; "@W" in the arguments stands for lxshow's window.
  int Xdo(std::vector<std::string> args);
  // Waits until the latest status line satisfies 'accept'.
  void Await(const std::function<bool(const Fields &)> &accept);
  // Waits until lxshow has handled 'events' input events and settled.
  void Settle(long events);
  void Quit();

  // Runs lxview with 'args' and --out into the suite's folder; the
  // screenshot's fingerprint, empty (with a failure) when lxview failed.
  std::string LxviewFingerprint(const std::string &name, std::vector<std::string> args);
  // lxshow's window (the shot it wrote on exit) against lxview's screenshot
  // of 'args', in RGB565.
  void ExpectShotMatches(const std::string &shot, const std::string &name, std::vector<std::string> args);

  static std::string folder_;
  Process lxshow_;
  Fields status_;
  std::string window_;
};

}  // namespace desktop_test
