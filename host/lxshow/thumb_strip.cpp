/*
 * Shows a row of thumbnails along the bottom of the host window, centred on the cursor where the
 * list allows. The strip asks a worker for a range of indices; the worker makes the pictures and
 * posts a message to the strip's window, whose handler collects them and invalidates the strip for
 * painting. A missing entry in thumbs_ means pending, an entry without a bitmap means failed.
 * Create must succeed before Show has an effect, and a tap only reports its index through the
 * callback.
 */
#include "thumb_strip.h"

#include <algorithm>
#include <cstdlib>

namespace lxshow {
namespace {

constexpr UINT kResultsMessage = WM_USER + 1;
constexpr const char16_t *kClassName = u"LxShowThumbStrip";
// About 80 pixels a cell, at least three across.
constexpr int kCellTarget = 80;
constexpr int kGap = 4;
// Thumbnails kept beyond what is in sight; a folder of thousands keeps
// only those near the cursor.
constexpr size_t kKeptThumbnails = 512;

const COLORREF kBackground = RGB(24, 24, 24);
const COLORREF kPending = RGB(56, 56, 56);
const COLORREF kFailed = RGB(96, 32, 32);
const COLORREF kFrame = RGB(255, 255, 255);

void Fill(HDC dc, const RECT &rc, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rc, brush);
  DeleteObject(AsGdiObj(brush));
}

void Frame(HDC dc, const RECT &rc, int thickness, COLORREF colour) {
  Fill(dc, RECT{rc.left, rc.top, rc.right, rc.top + thickness}, colour);
  Fill(dc, RECT{rc.left, rc.bottom - thickness, rc.right, rc.bottom}, colour);
  Fill(dc, RECT{rc.left, rc.top, rc.left + thickness, rc.bottom}, colour);
  Fill(dc, RECT{rc.right - thickness, rc.top, rc.right, rc.bottom}, colour);
}

}  // namespace

// Members are initialised in the order the class declares them, so count_ must be declared before
// paths_: it reads the size of the vector that paths_ then takes over.
ThumbStrip::ThumbStrip(const LxViewerApi &api, HWND host, int width, int height,
                       std::vector<std::u16string> devicePaths, bool orient, OpenRequest open)
    : api_(api),
      host_(host),
      width_(width),
      count_(static_cast<int>(devicePaths.size())),
      paths_(std::move(devicePaths)),
      orient_(orient),
      open_(std::move(open)) {
  // For a 480x640 screen: 6 cells of 80 pixels, a box of 80 - 8 = 72 by 72 * 3 / 4 = 54, a strip
  // 54 + 8 = 62 high with its top at 578. The lower bounds of 1 keep a tiny width from giving a
  // zero cell width, by which OnTap divides.
  cells_ = std::max(3, width / kCellTarget);
  cellWidth_ = std::max(1, width / cells_);
  boxWidth_ = std::max(1, cellWidth_ - 2 * kGap);
  boxHeight_ = std::max(1, boxWidth_ * 3 / 4);
  height_ = std::min(height, boxHeight_ + 2 * kGap);
  top_ = height - height_;
}

ThumbStrip::~ThumbStrip() {
  worker_.reset();  // joined before the window it posts to goes
  // Destroying the host also destroys its child windows, so the strip's may be gone already.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

bool ThumbStrip::Create() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ThumbStrip::Proc;
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  window_ = CreateWindowExW(0, kClassName, u"Thumbnails", WS_CHILD, 0, top_, width_, height_, host_, nullptr, nullptr,
                            nullptr);
  if (!window_) return false;
  // Until this is set, Proc finds no strip and hands messages to the default procedure, including
  // those sent during creation. The worker starts afterwards, so its messages find both the window
  // and the strip.
  SetWindowLongW(window_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  worker_ = std::make_unique<ThumbWorker>(api_, paths_, boxWidth_, boxHeight_, orient_, window_, kResultsMessage);
  return true;
}

void ThumbStrip::Show(bool shown) {
  if (!window_) return;
  shown_ = shown;
  if (shown) {
    SetWindowPos(window_, HWND_TOP, 0, top_, width_, height_, SWP_SHOWWINDOW);
    AskForVisible();
  } else {
    ShowWindow(window_, SW_HIDE);
    // The range is inclusive, so 0 to -1 is empty: a hidden strip wants nothing.
    if (worker_) worker_->Want(0, -1, 0);
  }
}

void ThumbStrip::SetCursor(int index) {
  if (index == cursor_) return;
  // Stored even while hidden, so that a later Show asks for the right range.
  cursor_ = index;
  if (!shown_) return;
  AskForVisible();
  InvalidateRect(window_, nullptr, FALSE);
}

void ThumbStrip::SetPaused(bool paused) {
  if (worker_) worker_->SetPaused(paused);
}

// With 6 cells and 20 pictures, cursor 10 gives 7, and cursor 19 gives min(16, 14) = 14, so the
// last page stays full. With 4 pictures the upper limit is -2, and the outer max brings it back to
// 0.
int ThumbStrip::FirstVisible() const {
  const int first = cursor_ - cells_ / 2;
  return std::max(0, std::min(first, count_ - cells_));
}

int ThumbStrip::CellsWaiting() const {
  if (!shown_) return 0;
  int waiting = 0;
  const int first = FirstVisible();
  // A failed thumbnail has an entry too and so does not count as waiting; otherwise one unreadable
  // picture would keep this above zero.
  for (int c = 0; c < cells_ && first + c < count_; ++c) waiting += thumbs_.count(first + c) ? 0 : 1;
  return waiting;
}

void ThumbStrip::AskForVisible() {
  if (!worker_) return;
  // What is in sight first, then a page to either side for scrolling.
  const int first = FirstVisible();
  // With first at 7 and 6 cells this is 1 to 18. It is not clamped to the list: with first at 0 it
  // starts at -6.
  worker_->Want(first - cells_, first + 2 * cells_ - 1, cursor_);
}

void ThumbStrip::DropFarThumbnails() {
  if (thumbs_.size() <= kKeptThumbnails) return;
  std::vector<int> indices;
  indices.reserve(thumbs_.size());
  // The indices are copied out first, because erasing from thumbs_ while looping over it would
  // invalidate the iterator in use.
  for (const auto &entry : thumbs_) indices.push_back(entry.first);
  std::sort(indices.begin(), indices.end(),
            [this](int a, int b) { return std::abs(a - cursor_) > std::abs(b - cursor_); });
  // The farthest come first after the sort, so with 515 entries the first 3 go and the 512 nearest
  // the cursor stay.
  for (size_t i = 0; i < indices.size() - kKeptThumbnails; ++i) {
    thumbs_.erase(indices[i]);
    worker_->Forget(indices[i]);
  }
}

void ThumbStrip::OnResults() {
  if (!worker_) return;
  for (Thumbnail &t : worker_->TakeResults()) {
    Cell cell;
    cell.width = t.width;
    cell.height = t.height;
    cell.bitmap = std::move(t.bitmap);
    if (cell.bitmap) ++made_;
    // Stored even without a bitmap: that entry is what marks the picture as failed rather than
    // pending.
    thumbs_[t.index] = std::move(cell);
  }
  DropFarThumbnails();
  InvalidateRect(window_, nullptr, FALSE);
}

void ThumbStrip::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  Fill(dc, RECT{0, 0, width_, height_}, kBackground);
  HDC memory = CreateCompatibleDC(dc);
  const int first = FirstVisible();
  for (int c = 0; c < cells_ && first + c < count_; ++c) {
    const int index = first + c;
    const int left = c * cellWidth_;
    const RECT box = {left + kGap, kGap, left + kGap + boxWidth_, kGap + boxHeight_};
    auto it = thumbs_.find(index);
    if (it == thumbs_.end()) {
      Fill(dc, box, kPending);
    } else if (!it->second.bitmap) {
      Fill(dc, box, kFailed);
    } else {
      const Cell &cell = it->second;
      // Centres a thumbnail smaller than its box: one 40 wide in a box of 72 starts 16 pixels in.
      const int x = box.left + (boxWidth_ - cell.width) / 2;
      const int y = box.top + (boxHeight_ - cell.height) / 2;
      HGDIOBJ previous = SelectObject(memory, AsGdiObj(cell.bitmap.get()));
      BitBlt(dc, x, y, cell.width, cell.height, memory, 0, 0, SRCCOPY);
      // A bitmap still selected into a device context cannot be deleted, so it is taken out before
      // the cell that owns it might be dropped.
      SelectObject(memory, previous);
    }
    // The frame lies 2 pixels outside the box, within the 4-pixel gap, so it covers neither this
    // thumbnail nor its neighbours.
    if (index == cursor_) Frame(dc, RECT{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2}, 2, kFrame);
  }
  DeleteDC(memory);
  EndPaint(window_, &ps);
}

void ThumbStrip::OnTap(int x) {
  const int index = FirstVisible() + x / cellWidth_;
  // The gaps belong to their cell: with cells of 80, x = 170 is the third one, first + 2. The test
  // on x is needed because division rounds towards zero, so -5 would otherwise land in the first
  // cell.
  if (x >= 0 && index >= 0 && index < count_ && open_) open_(index);
}

LRESULT ThumbStrip::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto *strip = reinterpret_cast<ThumbStrip *>(GetWindowLongW(wnd, GWL_USERDATA));
  if (!strip) return DefWindowProcW(wnd, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: strip->OnPaint(); return 0;
    case WM_LBUTTONDOWN: strip->OnTap(GET_X_LPARAM(lp)); return 0;
    case kResultsMessage: strip->OnResults(); return 0;
    default: return DefWindowProcW(wnd, msg, wp, lp);
  }
}

}  // namespace lxshow
