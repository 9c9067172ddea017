// What a photo object may ask of its owner view without knowing the view's
// class: the view's busy flag, shared by the window thread, load threads
// and frame-step threads.
#pragma once

class CWndPhotoView;

void ViewClearBusy(CWndPhotoView *view);
bool ViewIsBusy(const CWndPhotoView *view);
