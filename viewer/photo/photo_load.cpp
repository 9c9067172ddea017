// The load cycle: Open starts a worker thread that decodes the file under
// the process-wide decode lock and reports start and end to the view.
#include <algorithm>

#include "lxviewer/lxviewer.h"
#include "photo/photo_base.h"
#include "view/view_link.h"

namespace {

// Marks "a load is being started" between Open's check and the moment the
// real thread handle is known, so the worker can clear the member before
// Open stores the handle without leaving a stale one behind.
HANDLE StartingMarker() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

size_t PathLength(LPCWSTR p) {
  size_t n = 0;
  while (n < MAX_PATH && p[n] != 0) ++n;
  return n;
}

}  // namespace

uint32_t CPhotoBase::Open(LPCWSTR newPath) {
  if (IsLoading()) return LX_E_BUSY;
  JoinFinishedWorkers(false);
  Close();
  {
    BufferLock lock(this);
    zoom = 0.0;
    rotation = 0;
    sourceX = sourceY = 0;
    scrollX = scrollY = 0;
    placementX = placementY = 0;
    bufferWidth = bufferHeight = 0;
    SetRectEmpty(&redrawRect);
    path[0] = 0;
  }
  loadFailed = 0;
  ready = false;
  stopRequested = false;
  ++loadGeneration_;

  // A path that does not fit is refused whole: cutting it could name
  // another file.
  if (newPath == nullptr) return FailStart(LX_E_CANNOT_OPEN);
  const size_t length = PathLength(newPath);
  if (length >= MAX_PATH) return FailStart(LX_E_CANNOT_OPEN);
  std::copy(newPath, newPath + length, path);
  path[length] = 0;

  loadThread = StartingMarker();
  ThreadOwner worker;
  if (!worker.Start(&CPhotoBase::LoadThreadMain, this)) {
    loadThread = nullptr;
    return FailStart(LX_E_ALLOC);
  }
  HANDLE thread = worker.get();
  workers_.push_back(std::move(worker));
  HANDLE expected = StartingMarker();
  loadThread.compare_exchange_strong(expected, thread);
  return LX_OK;
}

uint32_t CPhotoBase::FailStart(uint32_t code) {
  // Reported like a load that failed, so the view clears busy, the host
  // hears the code and later opens are not refused forever.
  loadFailed = 1;
  if (viewWindow != nullptr) {
    SendMessageW(viewWindow, WM_PHOTO_LOADSTART, reinterpret_cast<WPARAM>(this), 0);
    SendMessageW(viewWindow, WM_PHOTO_LOADDONE, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(code));
  }
  ready = true;
  return code;
}

DWORD CPhotoBase::LoadThreadMain(LPVOID self) {
  static_cast<CPhotoBase *>(self)->RunLoad();
  return 0;
}

void CPhotoBase::SendLoadMessage(UINT msg, LPARAM lp) {
  if (stopRequested || viewWindow == nullptr) return;
  SendMessageW(viewWindow, msg, reinterpret_cast<WPARAM>(this), lp);
}

void CPhotoBase::RunLoad() {
  // Open cannot run again before this load clears loadThread below, so the
  // generation read here is this load's own.
  const uint32_t generation = loadGeneration_;
  loadThreadId = GetCurrentThreadId();
  CriticalSectionLock decodeLock(DecodeLock());
  if (stopRequested) {
    loadThread = nullptr;
    loadThreadId = 0;
    ready = true;
    return;
  }

  SendLoadMessage(WM_PHOTO_LOADSTART, 0);
  ready = false;
  const uint32_t result = stopRequested ? LX_E_FAIL : Decode();
  // From here on the photo no longer counts as loading, so the view may
  // zoom and draw while it handles WM_PHOTO_LOADDONE.
  loadThreadId = 0;
  loadThread = nullptr;

  if (!stopRequested) {
    if (result != 0) {
      loadFailed = 1;
      SendLoadMessage(WM_PHOTO_LOADDONE, static_cast<LPARAM>(result));
    } else {
      if (ownerView != nullptr) ViewClearBusy(ownerView);
      SendLoadMessage(WM_PHOTO_LOADDONE, 0);
      // A picture with further frames or pages asks the view to step it.
      if (!stopRequested && ownerView != nullptr) {
        const int delay = GetFrameDelay();
        if (delay > 0) ViewFrameDue(ownerView, this, delay);
      }
    }
  }
  // A handler of WM_PHOTO_LOADDONE may already have opened the next file
  // on this photo; that load sets ready itself.
  if (loadGeneration_ == generation) ready = true;
}

void CPhotoBase::JoinFinishedWorkers(bool all) {
  auto it = workers_.begin();
  while (it != workers_.end()) {
    // The worker may be inside a SendMessageW to this very thread; the
    // owner's join serves sends while it waits instead of deadlocking.
    if (all || it->Ended()) {
      it->Join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

void CPhotoBase::StopLoad() {
  if (workers_.empty()) return;
  stopRequested = true;
  JoinFinishedWorkers(true);
  loadThread = nullptr;
  loadThreadId = 0;
}
