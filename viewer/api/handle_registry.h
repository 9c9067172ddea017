// The set of live viewer handles. The exports look every handle up here
// first, so a null, destroyed or made-up handle is refused instead of
// being used.
#pragma once

class CViewerHandle;

namespace handle_registry {

void Add(CViewerHandle *handle);
void Remove(CViewerHandle *handle);
// The handle's object when it is live, else null.
CViewerHandle *Find(const void *handle);
// Number of live handles.
int Count();

}  // namespace handle_registry
