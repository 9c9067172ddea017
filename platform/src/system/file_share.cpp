/*
 * Keeps one process-wide list of the access and share mode that open file handles claim, and
 * answers whether a new open or a delete would clash with it. An opener holds the lock from
 * LockShareTable across both ShareConflicts and AddShareClaim, so no other open can slip in
 * between. ReleaseShareClaim takes the same non-recursive lock itself, so calling it with that
 * lock held would deadlock.
 */
#include "system/file_share.h"

#include <algorithm>
#include <vector>

#include "plat/system.h"

namespace plat {
namespace {

struct Claim {
  // Serves only as the key for ReleaseShareClaim; it is compared as an address and not
  // dereferenced here.
  const FileObject *owner;
  FileIdentity file;
  DWORD access;
  DWORD shareMode;
};

struct ShareTable {
  std::mutex mutex;
  std::vector<Claim> claims;
};

ShareTable &Table() {
  static ShareTable *table = new ShareTable;
  return *table;
}

}  // namespace

std::unique_lock<std::mutex> LockShareTable() { return std::unique_lock<std::mutex>(Table().mutex); }

bool ShareConflicts(const FileIdentity &file, DWORD access, DWORD shareMode) {
  for (const Claim &c : Table().claims) {
    if (!(c.file == file)) continue;
    // The new handle's access must be shared by every open handle, and
    // every open handle's access must be shared by the new one.
    if ((access & GENERIC_READ) && !(c.shareMode & FILE_SHARE_READ)) return true;
    // An open handle sharing only FILE_SHARE_READ makes a GENERIC_WRITE open fail here, whatever
    // the new handle shares.
    if ((access & GENERIC_WRITE) && !(c.shareMode & FILE_SHARE_WRITE)) return true;
    if ((c.access & GENERIC_READ) && !(shareMode & FILE_SHARE_READ)) return true;
    if ((c.access & GENERIC_WRITE) && !(shareMode & FILE_SHARE_WRITE)) return true;
  }
  return false;
}

bool DeleteConflicts(const FileIdentity &file) {
  const auto &claims = Table().claims;
  return std::any_of(claims.begin(), claims.end(),
                     [&](const Claim &c) { return c.file == file && !(c.shareMode & FILE_SHARE_DELETE); });
}

void AddShareClaim(const FileObject *file) {
  Table().claims.push_back(Claim{file, file->identity(), file->access(), file->shareMode()});
}

void ReleaseShareClaim(const FileObject *file) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto &claims = Table().claims;
  claims.erase(std::remove_if(claims.begin(), claims.end(), [&](const Claim &c) { return c.owner == file; }),
               claims.end());
}

}  // namespace plat
