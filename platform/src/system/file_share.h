// Share modes between the open file handles of this process. Opening a
// file checks the new handle's access and share mode against every open
// handle of the same file; the check and the registration happen under one
// lock, so two threads cannot both win a conflicting open.
#pragma once

#include <mutex>

#include "system/file_object.h"

namespace plat {

std::unique_lock<std::mutex> LockShareTable();

// With the table locked: whether a handle with this access and share mode
// would conflict with an open handle of the file.
bool ShareConflicts(const FileIdentity &file, DWORD access, DWORD shareMode);
// With the table locked: whether an open handle forbids deleting the file.
bool DeleteConflicts(const FileIdentity &file);
// With the table locked: records the handle's claim.
void AddShareClaim(const FileObject *file);

// Takes the lock itself; does nothing for a handle without a claim.
void ReleaseShareClaim(const FileObject *file);

}  // namespace plat
