// The thumbnail strip: a child window of the host window along the bottom
// of the screen, a row of thumbnails of the list with the cursor's one
// framed; a tap on one asks the owner to open it. The thumbnails come from
// a ThumbWorker; the strip only draws them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "thumb_worker.h"

namespace lxshow {

class ThumbStrip {
 public:
  using OpenRequest = std::function<void(int index)>;

  // Lays the strip out for a host window of width x height; not shown yet.
  // orient: thumbnails upright by the pictures' orientation.
  ThumbStrip(const LxViewerApi &api, HWND host, int width, int height, std::vector<std::u16string> devicePaths,
             bool orient, OpenRequest open);
  ~ThumbStrip();
  ThumbStrip(const ThumbStrip &) = delete;
  ThumbStrip &operator=(const ThumbStrip &) = delete;

  bool Create();
  // Shows it above its siblings, or hides it.
  void Show(bool shown);
  bool Shown() const { return shown_; }
  // The list's cursor: the strip scrolls to keep it in sight and frames it.
  void SetCursor(int index);
  void SetPaused(bool paused);
  int ThumbnailsMade() const { return made_; }
  // Cells in sight whose thumbnail has not come yet (0 when hidden).
  int CellsWaiting() const;
  HWND Window() const { return window_; }

 private:
  static LRESULT Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  void OnPaint();
  void OnTap(int x);
  void OnResults();
  int FirstVisible() const;
  void AskForVisible();
  void DropFarThumbnails();

  struct Cell {
    BitmapOwner bitmap;
    int width = 0;
    int height = 0;
  };

  const LxViewerApi &api_;
  const HWND host_;
  const int width_;
  const int count_;
  int cellWidth_ = 0;
  int boxWidth_ = 0;
  int boxHeight_ = 0;
  int height_ = 0;
  int top_ = 0;
  int cells_ = 0;  // cells across the strip
  std::vector<std::u16string> paths_;
  bool orient_;
  OpenRequest open_;
  HWND window_ = nullptr;
  bool shown_ = false;
  int cursor_ = 0;
  int made_ = 0;
  std::unordered_map<int, Cell> thumbs_;  // made ones, failed ones without a bitmap
  std::unique_ptr<ThumbWorker> worker_;
};

}  // namespace lxshow
