// CSkinItem: one section of a skin description, the values of its 22 keys
// with their defaults. The photo view reads X, Y, ImageFile, ShowWindow,
// Region and KeyColor; the others are kept for any other user of the
// format.
#pragma once

#include <cstdint>

#include "plat/platform.h"

class CSkinItem {
 public:
  CSkinItem() = default;
  virtual ~CSkinItem() = default;

  WString name;           // the whole header line, brackets included
  WString imageFile;      // relative to the skin folder
  WString thumbFile;
  int32_t x = 0;          // left edge in the owner's client area
  int32_t y = 0;          // top edge
  int32_t width = 0;
  int32_t height = 0;
  uint8_t horizon = 1;
  uint32_t textColor = 0;        // 0x00BBGGRR
  uint32_t bkColor = 0xFFFFFF;   // 0x00BBGGRR
  int32_t textPos = 0;
  int32_t transparent = 0;
  WString fontName;
  int32_t fontSize = 12;
  int32_t fontBold = 400;        // a font weight
  uint8_t fontItalic = 0;
  int32_t textId = 0;
  uint8_t showWindow = 1;        // the window is shown
  uint8_t region = 1;            // the window takes the shape of its image
  uint32_t keyColor = 0xFF00FF;  // left out of the shape
  WString ttText;                // tooltip text
  int32_t ttTextId = -1;         // tooltip text identifier
  uint8_t autoScroll = 1;
};
