// The registry: HKEY_CURRENT_USER in memory, persisted after every change
// to the .reg file the host names. One lock guards the tree, the open-key
// table and the file, so the file always matches some state of the tree
// and writes never overtake each other.
#pragma once

#include <string>

namespace plat {

// Loads the file (a missing one starts an empty registry) and persists
// every later change to it. False, with nothing changed and the reason as
// the last error, when it exists but cannot be read (ERROR_ACCESS_DENIED
// for anything but a regular file) or is not a registry text file
// (ERROR_BAD_FORMAT); such a file is never written. An empty path stops
// persisting and keeps the contents.
bool SetRegistryFilePath(const std::string &posixPath);
// Empties the registry and stops persisting (the file is left alone).
void ResetRegistry();

}  // namespace plat
