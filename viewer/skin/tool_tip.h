// CWndToolTip: the one-line popup a skin button shows while it is held:
// its text on a light yellow field with a raised one-pixel frame, placed
// below the press point and kept inside the button's parent window. The
// button makes it, shows it and destroys it; it is never moved or resized
// once shown.
#pragma once

#include "afx/framework.h"

class CSkinButton;

class CWndToolTip : public CWnd {
 public:
  CWndToolTip() = default;
  const char *GetRuntimeClassName() const override { return "CWndToolTip"; }

  // Shows text with the popup's top-left corner at (x, y) from the
  // top-left corner of the owner's parent window (the owner passes its
  // press point in the parent's client coordinates). 1 when shown; 0 when
  // the popup could not be made, the text then going to a message box
  // owned by the parent.
  int ShowToolTip(CSkinButton *owner, int x, int y, LPCWSTR text);

  // Where a text of w x h pixels goes for (x, y) in a parent whose window
  // rectangle (screen coordinates) is parent: 10 pixels wider and 4 higher
  // than the text, moved left to end at the parent's right edge when it
  // would pass it, and moved up to end 20 pixels above the parent's bottom
  // edge when it would pass that.
  static RECT Place(const RECT &parent, int x, int y, int w, int h);

  COLORREF BackColour() const { return background_; }
  CSkinButton *Owner() const { return owner_; }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  LRESULT OnEraseBackground(HDC dc);
  void OnPaint();

  COLORREF background_ = 0x00C8FFFF;  // red 255, green 255, blue 200
  CSkinButton *owner_ = nullptr;
};
