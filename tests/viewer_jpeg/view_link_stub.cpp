// The photos under test have no owner view: the busy flag they would
// clear and the player that would step them do not exist here.
#include "view/view_link.h"

void ViewClearBusy(CWndPhotoView *) {}
void ViewFrameDue(CWndPhotoView *, CPhotoBase *, int) {}
