// PlaySoundW: there is no audio device, so requests are recorded for the
// host, which may play them.
#include <mutex>
#include <string>
#include <vector>

#include "plat/gdi.h"
#include "plat/host.h"

namespace {

std::mutex &SoundMutex() {
  static std::mutex *m = new std::mutex;
  return *m;
}

std::vector<std::u16string> &Sounds() {
  static auto *v = new std::vector<std::u16string>;
  return *v;
}

}  // namespace

// A null sound (stop playing) records nothing.
PLATAPI BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags) {
  if (!sound) return TRUE;
  std::lock_guard<std::mutex> lock(SoundMutex());
  Sounds().emplace_back(sound);
  return TRUE;
}

namespace plathost {

std::vector<std::u16string> TakeSounds() {
  std::lock_guard<std::mutex> lock(SoundMutex());
  std::vector<std::u16string> out;
  out.swap(Sounds());
  return out;
}

}  // namespace plathost
