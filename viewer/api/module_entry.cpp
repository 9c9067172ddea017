// The component's attach/detach entry: the platform calls it when the
// library is first loaded and when it is last freed. Process-wide objects
// (the settings store, then the language table) are built at attach and
// destroyed in the reverse order at detach.
#include "lxviewer/lxviewer.h"
#include "photo/photo_base.h"
#include "settings/process_texts.h"

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HMODULE module, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      // The settings store, then the language table (which reads the
      // "Language" setting and its file). Without them the component still
      // works; texts are then the not-found text.
      CreateProcessTexts();
      break;
    case DLL_PROCESS_DETACH:
      DestroyProcessTexts();
      // The decode lock goes with the component's static objects when the
      // library is unloaded; hosts destroy their handles (and so every
      // load) before the last FreeLibrary.
      break;
    default:
      break;
  }
  return TRUE;
}
