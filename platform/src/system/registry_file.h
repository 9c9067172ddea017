// The settings file on disk: reading it without ever blocking, and
// replacing it so that every failure leaves the previous file exactly as it
// was.
#pragma once

#include <string>

#include "plat/types.h"

namespace plat {

// Reads the whole file. A missing file is not an error (*exists = false);
// anything but a regular file is ERROR_ACCESS_DENIED, and nothing waits in
// the open (a FIFO is refused, not waited on).
DWORD ReadSettingsFile(const std::string &path, bool *exists, std::string *bytes);

// Replaces the file at 'path' with 'bytes'. A symbolic link is followed to
// the file it names, which is the one replaced; an existing file keeps its
// permissions (and, where the process may set it, its owner). The bytes go
// to a new temporary file in the same folder (created exclusively, never
// through a link), are synced, and the temporary file is renamed over the
// target, then the folder is synced. A read-only file (no write permission
// for the process, or none for anyone) gives ERROR_ACCESS_DENIED. Any
// failure leaves the previous file untouched and no temporary file behind.
DWORD ReplaceSettingsFile(const std::string &path, const std::string &bytes);

}  // namespace plat
