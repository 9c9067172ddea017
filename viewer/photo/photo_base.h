// CPhotoBase: the abstract photo. One object holds one picture file from
// the moment it is opened until it is replaced: it loads the file on a
// worker thread, keeps the decoded picture's size and the viewing state
// (zoom, rotation, which part is shown and where) and the display buffer
// the view paints, and reports every change to the view window by message.
//
// The virtual operations keep a fixed slot order (the numbers below); format
// classes replace those marked "format" and may add their own after slot 30.
//
// Rules for format classes (the load thread and the window thread share the
// object):
// - Call StopLoad() first thing in the destructor, before any member of the
//   format class goes away: it ends a running load (the worker stops at its
//   next step and sends nothing more) and joins it while still serving the
//   worker's sends.
// - Write width, height, bitsPerPixel and the geometry, and touch the
//   display/rotation buffers and the header, only while holding
//   BufferLock; never send a message while holding it. Decode ends with
//   LayoutAndRender(1.0), which takes the lock itself.
// - A PrepareBuffer replacement builds its header and then calls
//   ReplaceBuffers, which keeps every old block when an allocation fails, so
//   the step can be undone.
// - Decode may poll stopRequested between steps and return early.
// - Draw keeps its bitmap while the display header stays the same and
//   copies only the rows that changed since. New buffers, Render called
//   through the base (LayoutAndRender, PanSteps, RenderAndTurn) and
//   RotateBuffer count as changing every row; anything else that writes
//   the display buffer says which rows with MarkRowsChanged (under
//   BufferLock), or MarkAllRowsChanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "afx/owners.h"
#include "photo/photo_geometry.h"
#include "plat/platform.h"
#include "zr/picture_size.h"

class CWndPhotoView;

// Format codes (GetType), taken from a path's extension.
enum PhotoType : int32_t {
  kPhotoBmp = 0,
  kPhotoJpeg = 1,
  kPhotoGif = 2,
  kPhotoPng = 3,
  kPhotoPcx = 4,
  kPhotoTiff = 5,
  kPhotoUnknown = -1,
};

// Why a photo leaves detail mode (LeaveDetail, ShowReduced).
enum DetailExit : int {
  kDetailExitZoomOut = 0,
  kDetailExitZoomIn = 1,
  kDetailExitDoubleTap = 2,
};

// What a photo steps through after its first picture.
enum class PhotoSequence {
  kStill,   // one picture
  kFrames,  // an animation: frames stepped by the view's frame timer
  kPages,   // a document: pages stepped by the view's page timer
};

// What a photo's class can do, told once by its constructor. The view, its
// player and the handle ask these questions instead of testing the format
// code.
struct PhotoAbilities {
  PhotoSequence sequence = PhotoSequence::kStill;
  // Rows may arrive band by band while the picture loads, each band shown
  // as it comes, so the view clears what the previous picture left first.
  bool rowsInBands = false;
};

// An owned block of bytes whose allocation failure is a result, not an
// abort: Allocate returns false and leaves the block empty.
class ByteBlock {
 public:
  ByteBlock() = default;
  ByteBlock(ByteBlock &&) = default;
  ByteBlock &operator=(ByteBlock &&) = default;
  // Zero-filled; refuses sizes beyond kMaxBlock.
  bool Allocate(uint64_t bytes);
  void Reset() {
    data_.reset();
    size_ = 0;
  }
  uint8_t *get() const { return data_.get(); }
  uint64_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

  static constexpr uint64_t kMaxBlock = uint64_t(1) << 31;  // 2 GiB

 private:
  // Zeroed by calloc: large blocks come as fresh zero pages from the
  // system instead of being cleared byte by byte.
  struct Free {
    void operator()(uint8_t *p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> data_;
  uint64_t size_ = 0;
};

class CPhotoBase {
 public:
  explicit CPhotoBase(HWND viewWindow);
  CPhotoBase(const CPhotoBase &) = delete;
  CPhotoBase &operator=(const CPhotoBase &) = delete;

  // ---- virtual operations in slot order
  virtual ~CPhotoBase();                                               // 0
  virtual uint32_t Open(LPCWSTR path);                                 // 1
  virtual HBITMAP GetThumbNail(LPCWSTR path, int width, int height);   // 2 format
  virtual uint32_t GetFileInfo(LPCWSTR path, int *width, int *height); // 3 format
  virtual int Close();                                                 // 4 format
  virtual uint32_t Zoom(int zoomIn);                                   // 5
  virtual uint32_t Zoom10();                                           // 6
  virtual uint32_t Rotate(int angle);                                  // 7
  virtual uint32_t Pan(int dx, int dy);                                // 8
  virtual uint32_t Refit();                                            // 9
  virtual int Draw(HDC dc);                                            // 10
  virtual int DrawAlternate(HDC dc);                                   // 11
  virtual int GetType();                                               // 12
  virtual HBITMAP GetBitmap();                                         // 13
  virtual int GetWidth();                                              // 14
  virtual int GetHeight();                                             // 15
  virtual void GetImageRect(RECT *rc);                                 // 16
  virtual int GetPosInfo(int *zoomPercent, int *x, int *y);            // 17
  virtual int CanZoomIn();                                             // 18
  virtual int CanZoomOut();                                            // 19
  virtual int LeaveDetail(int reason);                                 // 20 JPEG
  virtual int Layout(double factor);                                   // 21
  virtual int PrepareBuffer();                                         // 22 format may replace
  virtual int Render();                                                // 23 format
  virtual int RotateBuffer();                                          // 24
  virtual uint32_t Decode();                                           // 25 format
  virtual int NextFrame();                                             // 26 GIF, TIFF
  virtual int Reserved27();                                            // 27 never called
  virtual int GetFrameDelay();                                         // 28 GIF, TIFF
  virtual uint32_t EnterDetail(int mode);                              // 29 JPEG
  virtual uint32_t PanDetail(int dx, int dy);                          // 30 JPEG

  // ---- non-virtual helpers for the view and the format classes
  void SetOwnerView(CWndPhotoView *view) { ownerView = view; }
  // Told by the creator before Open, GetThumbNail or GetFileInfo: with it
  // set, a picture whose file says it is stored turned or mirrored (EXIF
  // or TIFF orientation) is shown upright, and its sizes, view, thumbnail
  // and file information are those of the upright picture. Off by default:
  // the picture as stored.
  void SetHonourOrientation(bool honour) { honourOrientation_ = honour; }
  bool HonoursOrientation() const { return honourOrientation_; }
  CWndPhotoView *OwnerView() const { return ownerView; }
  HWND ViewWindow() const { return viewWindow; }
  bool IsLoading() const { return loadThread.load() != nullptr; }
  // Set while a frame step runs NextFrame; the user operations refuse then
  // as they do during a load.
  bool IsStepping() const { return stepping_.load(); }

  // ---- the flags, read-only from outside
  // No decoded picture is held.
  bool IsEmpty() const { return empty.load(); }
  // A load has ended and no frame step runs.
  bool IsReady() const { return ready.load(); }
  // Decoded at a reduced scale and shown from the reduced picture.
  bool IsReduced() const { return reduced.load() != 0; }
  // Shown at full resolution from regions (a reduced picture's detail mode).
  bool InDetailMode() const { return detailMode.load() != 0; }
  bool LoadFailed() const { return loadFailed.load() != 0; }
  // The frame or page sequence has been shown to its end.
  bool CycleDone() const { return cycleDone.load(); }

  // ---- detail mode, at the view's request
  // A picture decoded at a reduced scale shown at full resolution: clears
  // reduced, sets detailMode and calls EnterDetail(mode); its result.
  uint32_t ShowFullResolution(int mode);
  // Back to the reduced picture before a zoom step or at a double tap
  // (reason 0 zoom out, 1 zoom in, 2 double tap): sets reduced, clears
  // detailMode and calls LeaveDetail(reason). Nothing outside detail mode
  // (returns 0).
  int ShowReduced(int reason);

  // ---- what the photo can do
  // Further frames or pages follow the first picture.
  bool HasFrames() const { return abilities_.sequence != PhotoSequence::kStill; }
  PhotoSequence Sequence() const { return abilities_.sequence; }
  bool RowsArriveInBands() const { return abilities_.rowsInBands; }

  // ---- the frame step, driven by the view's player
  // At a frame or page tick, on the window thread: the photo stops counting
  // as ready until the step has ended.
  void BeginFrameStep() { ready = false; }
  // The step could not start: ready again.
  void CancelFrameStep() { ready = true; }
  // On the step thread: NextFrame, with the user operations refused while
  // it runs and ready set again at its end. Returns NextFrame's answer (0:
  // no further frame).
  int StepFrame();

  // Ends a running load: sets stopRequested and waits for the load thread
  // (and any earlier one still finishing) while serving its sends.
  // Idempotent; the destructor of every format class calls it first.
  void StopLoad();

  // The viewing state as one value (taken under BufferLock).
  PhotoGeometry Geometry() const;
  void SetGeometry(const PhotoGeometry &g);

  // The display buffer's row length (from the display header), -1 without
  // a header.
  int DisplayRowLength() const;
  // Available physical memory (GlobalMemoryStatus).
  static uint64_t AvailableMemory();
  // The memory rule for decoded data and buffers: a block must stay below
  // the available memory plus a 2 MiB reserve (in 64 bits; the available
  // figure may be capped at 0xFFFFFFFF).
  static bool FitsAvailableMemory(uint64_t bytes);
  static constexpr uint64_t kMemoryReserve = uint64_t(2) << 20;

  // The per-photo lock over the display and rotation buffers, the header
  // and the geometry they describe. Taken by Render/PrepareBuffer/
  // RotateBuffer callers on worker threads and by Draw/GetBitmap on the
  // window thread; never held across a SendMessageW.
  class BufferLock {
   public:
    explicit BufferLock(const CPhotoBase *photo);
    ~BufferLock();
    BufferLock(const BufferLock &) = delete;
    BufferLock &operator=(const BufferLock &) = delete;

   private:
    const CPhotoBase *photo_;
  };

  // ---- members (the device's order, then ours). The flags are the
  // photo's own state: readable by everyone through the queries above,
  // written only by the photo itself and its format class.
 protected:
  std::atomic<bool> empty{true};

 public:
  HWND viewWindow = nullptr;
  int32_t type = kPhotoUnknown;
  WCHAR path[MAX_PATH] = {};
  int32_t bitsPerPixel = 24;
  uint32_t width = 0;
  uint32_t height = 0;
  MemoryDcOwner memoryDC;  // made by the first Draw
  BitmapOwner bitmap;      // the last one made from the display buffer
  ByteBlock displayHeader;  // a BITMAPINFOHEADER (52 bytes, or more with a colour table)
  ByteBlock displayBuffer;
  ByteBlock rotationBuffer;
  double zoom = 0.0;
  int32_t rotation = 0;
  int32_t sourceX = 0, sourceY = 0;
  int32_t scrollX = 0, scrollY = 0;
  int32_t placementX = 0, placementY = 0;
  int32_t bufferWidth = 0, bufferHeight = 0;
  int32_t scale = 1;
  RECT redrawRect = {0, 0, 0, 0};
  std::atomic<HANDLE> loadThread{nullptr};
  std::atomic<DWORD> loadThreadId{0};
  CWndPhotoView *ownerView = nullptr;

 protected:
  std::atomic<int32_t> reduced{0};
  std::atomic<int32_t> loadFailed{0};
  std::atomic<int32_t> detailMode{0};
  std::atomic<bool> ready{false};
  std::atomic<bool> cycleDone{false};

  // Set when the object is being destroyed while its load runs: the load
  // thread stops at its next step and touches nothing after.
  std::atomic<bool> stopRequested{false};

 public:
  BITMAPINFOHEADER *Header() const { return reinterpret_cast<BITMAPINFOHEADER *>(displayHeader.get()); }

 protected:
  // Told by the format class's constructor.
  PhotoAbilities abilities_;

  // True while a user operation must refuse (LX_E_BUSY): a load or a frame
  // step runs, or no picture is held.
  bool RefusesUserSteps() const { return IsLoading() || IsStepping() || empty; }

  // The common tail of Zoom, Zoom10, Rotate and Refit: Layout(factor),
  // PrepareBuffer, Render, RotateBuffer when turned, then WM_PHOTO_REDRAW
  // with the reason and GetImageRect.
  uint32_t CommonTail(double factor, int reason);
  // Sets the redraw rectangle to GetImageRect and sends WM_PHOTO_REDRAW
  // (reason, &redrawRect) to the view window (nothing without one).
  void SendRedraw(int reason);
  // Client size of the view window; false without a view window. Virtual
  // (after slot 30) so that a test photo can stand in a window's size.
  virtual bool ClientSize(int *cw, int *ch) const;

  // Display-buffer rows [top, bottom) were written outside Render (a band
  // of a picture that is still decoding): the next Draw copies them into
  // its bitmap. Under a turn every row of the turned copy counts. Called
  // under BufferLock.
  void MarkRowsChanged(int32_t top, int32_t bottom);
  void MarkAllRowsChanged();
  // Render and, when turned, RotateBuffer, under BufferLock; every row
  // changed.
  void RenderAndTurn();

  // Layout(factor), PrepareBuffer, Render and, when turned, RotateBuffer,
  // under BufferLock. When PrepareBuffer fails the geometry is put back as
  // it was on entry (the old buffers are still in place) and false is
  // returned.
  bool LayoutAndRender(double factor);
  // Puts a new display header in place with new zero-filled display and
  // rotation buffers (rotationBytes 0: no rotation buffer). When any
  // allocation fails, or a block is larger than the available memory,
  // every old block stays and false is returned.
  bool ReplaceBuffers(ByteBlock &&header, uint64_t displayBytes, uint64_t rotationBytes);

  // The body of Pan: scrolls inside the buffer, and when the source origin
  // moves calls beforeRender (if given) and renders again; then redraws
  // with reason 3. Detail mode passes its region decode as beforeRender.
  uint32_t PanSteps(int dx, int dy, const std::function<void()> &beforeRender);

 private:
  // The common tail from a state saved before the caller changed zoom or
  // rotation, so that a failed allocation restores that state.
  uint32_t StepFrom(const PhotoGeometry &before, double factor, int reason);
  static DWORD LoadThreadMain(LPVOID self);
  void RunLoad();
  // Sends a load message unless a stop was requested.
  void SendLoadMessage(UINT msg, LPARAM lp);
  // Reports a load that could not start like a failed one.
  uint32_t FailStart(uint32_t code);
  void JoinFinishedWorkers(bool all);

  // Draw's part: brings the kept bitmap up to date with the source (the
  // rows that changed), or makes a new one when the header differs from
  // the one it was made from. Under BufferLock; false when no bitmap.
  bool RefreshDrawnBitmap(HDC dc, BITMAPINFOHEADER *shapedHeader, const ByteBlock &source, bool turned);

  mutable CriticalSection bufferLock_;
  // Rows of the drawn source (the display buffer, or its turned copy)
  // written since Draw last copied them: [changedTop_, changedBottom_),
  // none when top >= bottom. Under bufferLock_.
  int32_t changedTop_ = 0, changedBottom_ = 0;
  // Set by new buffers (zero-filled, as a new bitmap is) until something
  // writes all of them; meanwhile [writtenTop_, writtenBottom_) are the
  // rows written since, the only ones a new bitmap must take.
  bool freshBuffers_ = false;
  int32_t writtenTop_ = 0, writtenBottom_ = 0;
  // What the kept bitmap was made from by Draw: the header bytes (with the
  // drawn shape), the source (turned copy or display buffer) and the
  // bitmap's own pixels. A bitmap GetBitmap made is never kept by Draw.
  std::vector<uint8_t> drawnHeader_;
  bool drawnTurned_ = false;
  bool bitmapFromDraw_ = false;
  uint8_t *drawnBits_ = nullptr;
  // Counts Open calls, so that the tail of a load that has already
  // reported its end does not mark a newer load ready.
  std::atomic<uint32_t> loadGeneration_{0};
  // Load threads not yet joined; touched only by the owner's thread.
  std::vector<ThreadOwner> workers_;
  std::atomic<bool> stepping_{false};
  // Written before the load thread starts, read by it: no race.
  bool honourOrientation_ = false;
};

// The process-wide decode lock: every load holds it for its whole length,
// so loads run one after another. Created on first use (thread-safe) and
// deleted with the component's other static objects when the library is
// unloaded, after every handle and so every load has gone.
CriticalSection &DecodeLock();
