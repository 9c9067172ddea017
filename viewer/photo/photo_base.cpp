// CPhotoBase: construction, the owned blocks, the locks and the queries.
#include "photo/photo_base.h"

#include <cmath>
#include <cstdlib>

#include "lxviewer/lxviewer.h"

bool ByteBlock::Allocate(uint64_t bytes) {
  // The old block goes first, so its contents are lost even when the new size is refused or the
  // allocation fails.
  Reset();
  if (bytes == 0 || bytes > kMaxBlock) return false;
  const bool pages = bytes >= kPagesFrom;
  // Both sources deliver zeroed memory, which callers are promised.
  void *p = pages ? VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)
                  : std::calloc(static_cast<size_t>(bytes), 1);
  if (p == nullptr) return false;
  data_ = std::unique_ptr<uint8_t[], Free>(static_cast<uint8_t *>(p), Free{pages});
  size_ = bytes;
  return true;
}

CriticalSection &DecodeLock() {
  // A function-local static: built on the first need, by whichever thread
  // comes first.
  static CriticalSection lock;
  return lock;
}

CPhotoBase::CPhotoBase(HWND viewWindowHandle) : viewWindow(viewWindowHandle) {}

CPhotoBase::~CPhotoBase() {
  // A format class has already stopped the load in its own destructor;
  // this catches a photo of the base class itself. The blocks, the bitmap,
  // the memory DC and the lock go with their owners.
  StopLoad();
}

// The same thread must be able to enter this lock again: GetImageRect holds it while calling
// Geometry, which takes it too.
CPhotoBase::BufferLock::BufferLock(const CPhotoBase *photo) : photo_(photo) { photo_->bufferLock_.Enter(); }

CPhotoBase::BufferLock::~BufferLock() { photo_->bufferLock_.Leave(); }

uint64_t CPhotoBase::AvailableMemory() {
  MEMORYSTATUS status = {};
  status.dwLength = sizeof(status);
  GlobalMemoryStatus(&status);
  return static_cast<uint64_t>(status.dwAvailPhys);
}

// The limit itself is refused: with 10 MiB available, 12 MiB fails and one byte less passes. The
// figure is a snapshot and reserves nothing, so an allocation after a true answer can still fail.
bool CPhotoBase::FitsAvailableMemory(uint64_t bytes) { return bytes < AvailableMemory() + kMemoryReserve; }

int CPhotoBase::DisplayRowLength() const {
  BufferLock lock(this);
  const BITMAPINFOHEADER *h = Header();
  if (h == nullptr) return -1;
  // Widened before the sign is changed, because the lowest 32-bit width has no positive 32-bit
  // counterpart.
  const uint64_t row = zr::DibRowBytes(h->biBitCount, h->biWidth < 0 ? -int64_t(h->biWidth) : h->biWidth);
  return row > uint64_t(INT32_MAX) ? -1 : static_cast<int>(row);
}

// Copies all fields under one lock, so a caller never sees the zoom of one step with the offsets
// of another.
PhotoGeometry CPhotoBase::Geometry() const {
  BufferLock lock(this);
  PhotoGeometry g;
  g.zoom = zoom;
  g.rotation = rotation;
  g.sourceX = sourceX;
  g.sourceY = sourceY;
  g.scrollX = scrollX;
  g.scrollY = scrollY;
  g.placementX = placementX;
  g.placementY = placementY;
  g.bufferWidth = bufferWidth;
  g.bufferHeight = bufferHeight;
  return g;
}

// Changes the numbers only; the buffers are neither resized nor drawn again, so they must already
// match the values given.
void CPhotoBase::SetGeometry(const PhotoGeometry &g) {
  BufferLock lock(this);
  zoom = g.zoom;
  rotation = g.rotation;
  sourceX = g.sourceX;
  sourceY = g.sourceY;
  scrollX = g.scrollX;
  scrollY = g.scrollY;
  placementX = g.placementX;
  placementY = g.placementY;
  bufferWidth = g.bufferWidth;
  bufferHeight = g.bufferHeight;
}

// ---- slots with a fixed answer in the base class

HBITMAP CPhotoBase::GetThumbNail(LPCWSTR, int, int) { return nullptr; }
uint32_t CPhotoBase::GetFileInfo(LPCWSTR, int *, int *) { return LX_E_NOTHING; }
int CPhotoBase::Close() { return -1; }
int CPhotoBase::DrawAlternate(HDC) { return 0; }
int CPhotoBase::GetType() { return type; }
int CPhotoBase::LeaveDetail(int) { return 0; }
int CPhotoBase::Render() { return 0; }
uint32_t CPhotoBase::Decode() { return 0; }
int CPhotoBase::NextFrame() { return 1; }
int CPhotoBase::Reserved27() { return 0; }
int CPhotoBase::GetFrameDelay() { return 0; }
uint32_t CPhotoBase::EnterDetail(int) { return 0; }
uint32_t CPhotoBase::PanDetail(int, int) { return 0; }

// ---- queries

int CPhotoBase::GetWidth() {
  BufferLock lock(this);
  // The held size times the scale: a width of 1000 at scale 4 reports 4000.
  return static_cast<int>(static_cast<int64_t>(width) * scale);
}

int CPhotoBase::GetHeight() {
  BufferLock lock(this);
  return static_cast<int>(static_cast<int64_t>(height) * scale);
}

void CPhotoBase::GetImageRect(RECT *rc) {
  if (rc == nullptr) return;
  BufferLock lock(this);
  const PhotoRect r = ImageRectOf(Geometry());
  rc->left = r.left;
  rc->top = r.top;
  rc->right = r.right;
  rc->bottom = r.bottom;
}

int CPhotoBase::GetPosInfo(int *zoomPercent, int *x, int *y) {
  BufferLock lock(this);
  const double percent = std::trunc(zoom * 100.0);
  // Capped before the cast, since converting a double beyond the int range is undefined. A zoom of
  // 0.667 gives 66.
  const int p = percent >= 2147483647.0 ? INT32_MAX : static_cast<int>(percent);
  if (zoomPercent != nullptr) *zoomPercent = p;
  if (x != nullptr) *x = sourceX;
  if (y != nullptr) *y = sourceY;
  return p;
}

int CPhotoBase::CanZoomIn() {
  BufferLock lock(this);
  // Tests the present zoom, not the one a step would reach: 11.4 still answers 1, although 1.5
  // times that is above 16.
  return zoom >= 16.0 ? 0 : 1;
}

int CPhotoBase::CanZoomOut() {
  BufferLock lock(this);
  // Both sides must stay above 4 whole pixels at the present zoom: 100 x 50 at 0.1 gives 10 x 5
  // and answers 1, at 0.09 it gives 9 x 4 and answers 0. A size of 0 x 0 also answers 0.
  const double w = std::trunc(double(width) * zoom);
  const double h = std::trunc(double(height) * zoom);
  return (w > 4.0 && h > 4.0) ? 1 : 0;
}
