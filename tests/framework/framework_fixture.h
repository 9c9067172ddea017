// A screen and a host window for framework tests, torn down after each.
#pragma once

#include <gtest/gtest.h>

#include "afx/framework.h"
#include "plat/host.h"

class FrameworkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plathost::InitScreen(240, 320, 16));
    plathost::SetManualClock(true);
  }
  void TearDown() override {
    plathost::PumpUntilIdle(5000);
    plathost::SetManualClock(false);
  }
  static void Pump() { ASSERT_TRUE(plathost::PumpUntilIdle(5000)); }

  // The screen pixel at (x, y) as 0xRRGGBB.
  static unsigned Pixel(int x, int y) {
    std::vector<uint8_t> rgb = plathost::ReadScreenRgb();
    size_t i = (static_cast<size_t>(y) * plathost::ScreenWidth() + x) * 3;
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
  }
};
