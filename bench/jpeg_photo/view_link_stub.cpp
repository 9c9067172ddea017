// The photos under test have no owner view: the busy flag they would
// clear does not exist here.
#include "view/view_link.h"

void ViewClearBusy(CWndPhotoView *) {}
bool ViewIsBusy(const CWndPhotoView *) { return false; }
