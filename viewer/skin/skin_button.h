// CSkinButton: an owner-drawn push button drawn from a skin image, a film
// strip of four state images side by side (normal, focused, pressed,
// disabled). It can take the shape of its image (a window region without a
// key colour) and carry a text drawn over the image, a sound played on a
// press and a tooltip shown while it is held for 500 ms. Clicks reach the
// parent as the platform button's WM_COMMAND / BN_CLICKED.
//
// An owner creates it with CButton::Create (caption, WS_VISIBLE |
// BS_OWNERDRAW, rectangle, parent, command identifier), gives it its image
// with LoadSkinImage (which sizes the window to one frame) and places it.
// Only the thread that owns its window uses it.
#pragma once

#include <cstdint>
#include <memory>

#include "afx/framework.h"
#include "formats/image_file.h"
#include "skin/tool_tip.h"
#include "skin/window_timer.h"

class CSkinButton : public CButton {
 public:
  // The tooltip's delay timer on the button window.
  static constexpr UINT_PTR kToolTipTimer = 105;
  static constexpr UINT kToolTipDelayMs = 500;
  // State images by frame index.
  enum StateImage { kNormal = 0, kFocused = 1, kPressed = 2, kDisabled = 3 };

  CSkinButton() = default;
  // Hides the tooltip (stopping its timer) and releases the memory device
  // context and the frames; the framework then destroys the window.
  ~CSkinButton() override;
  const char *GetRuntimeClassName() const override { return "CSkinButton"; }

  // Loads path as a strip of four frames. With the region flag, the window
  // takes the shape of frame 0 without keyColour (the window owns that
  // region). The window is sized to one frame. 1 when the image loaded; 0
  // when not, leaving size, shape and drawing as they were.
  int LoadSkinImage(LPCWSTR path, BOOL region, COLORREF keyColour);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  // Held down by the owner; a change repaints the whole button.
  virtual void SetDown(BOOL down);
  virtual BOOL IsDown() const { return down_ ? TRUE : FALSE; }
  // Drawn centred over the image in black (null: none); repaints.
  virtual void SetText(LPCWSTR text);
  // A press plays the press sound only when both sounds are set.
  virtual void SetPressSound(LPCWSTR fileName);
  virtual void SetSecondSound(LPCWSTR fileName);
  virtual void SetToolTipText(LPCWSTR text);
  // Above 0: the tooltip shows this entry of the language table instead of
  // the tooltip text.
  virtual void SetToolTipTextId(int32_t id);
  // Stops the delay timer and destroys the tooltip; always 1.
  virtual int HideToolTip();

  // The frame drawn for a draw record's item state.
  int StateImageFor(UINT itemState) const;

  const CImageFile &Image() const { return image_; }
  LPCWSTR ImagePath() const { return imagePath_; }
  HRGN Region() const { return region_; }
  bool IsPressed() const { return pressed_ != 0; }
  CWndToolTip *ToolTip() const { return toolTip_.get(); }
  bool ToolTipPending() const { return delayTimer_.Running(); }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  // False when the default handling is not to follow.
  bool OnTimer(UINT_PTR id);
  bool HasToolTip() const { return !toolTipText_.IsEmpty() || toolTipTextId_ > 0; }

  CString imagePath_;
  CImageFile image_;
  CDC memoryDc_;           // compatible with the window, made at the first LoadSkinImage
  HRGN region_ = nullptr;  // the window's; kept as a record of its shape
  int32_t pressed_ = 0;    // the stylus went down here and has neither come up nor left
  uint8_t down_ = 0;
  CString text_;
  CString pressSound_;
  CString secondSound_;
  std::unique_ptr<CWndToolTip> toolTip_;
  WindowTimer delayTimer_{kToolTipTimer, kToolTipDelayMs};
  POINT pressPoint_ = {0, 0};  // client coordinates
  CString toolTipText_;
  int32_t toolTipTextId_ = -1;
};
