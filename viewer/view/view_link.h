// What a photo object may ask of its owner view without knowing the view's
// class. Both calls may come from a photo's load thread.
#pragma once

class CPhotoBase;
class CWndPhotoView;

// Clears the view's busy flag (a load has succeeded).
void ViewClearBusy(CWndPhotoView *view);
// The photo's next frame or page is due in delayMs: the view's player
// starts the timer that steps it.
void ViewFrameDue(CWndPhotoView *view, CPhotoBase *photo, int delayMs);
