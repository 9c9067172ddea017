// CAppFolder: the folder of the host executable and its "\Skin" subfolder,
// where skin descriptions, skin images and language files live.
#pragma once

#include "plat/platform.h"

class CAppFolder {
 public:
  // The executable's folder without a trailing backslash: the text before
  // the last backslash of its path, the empty string when that backslash
  // is the first character. Null when the path has no backslash (or cannot
  // be had); the stored text then stays as it was.
  LPCWSTR GetAppFolder();
  // GetAppFolder followed by "\Skin"; null when GetAppFolder is.
  LPCWSTR GetSkinFolder();

 private:
  WString folder_;
};

// The process's one application folder object. Both calls return its own
// string, which the next call replaces, so it serves one thread at a time
// (the component's loading and its window thread); other threads make a
// CAppFolder of their own.
CAppFolder &ProcessAppFolder();
