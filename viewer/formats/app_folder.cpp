#include "formats/app_folder.h"

LPCWSTR CAppFolder::GetAppFolder() {
  WCHAR path[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return nullptr;
  const WString whole(path);
  const int slash = whole.ReverseFind(u'\\');
  if (slash < 0) return nullptr;
  folder_ = whole.Left(slash);
  return folder_.c_str();
}

LPCWSTR CAppFolder::GetSkinFolder() {
  // Without the executable's folder there is no skin folder: appending to
  // the text kept from an earlier call would name a folder that is not it.
  if (!GetAppFolder()) return nullptr;
  folder_.Append(u"\\Skin");
  return folder_.c_str();
}

CAppFolder &ProcessAppFolder() {
  static CAppFolder folder;
  return folder;
}
