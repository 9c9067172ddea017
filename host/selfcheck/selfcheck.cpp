// selfcheck: exercises files, the registry, libraries, memory status and
// threads of the platform layer, prints one line per finding and exits 0
// when every check passed, 1 otherwise.
//
// usage: selfcheck [SCRATCH_FOLDER]   (default: a new folder under /tmp)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/host.h"
#include "plat/platform.h"

namespace {

// Raised by Report alone; main prints it and derives the exit code from it. Findings printed
// without Report do not count.
int g_failures = 0;

void Report(bool ok, const char *area, const std::string &detail) {
  std::printf("%-8s %s  %s\n", area, ok ? "ok  " : "FAIL", detail.c_str());
  if (!ok) ++g_failures;
}

// The first call only measures and the second converts into a buffer of that size. The length is
// passed explicitly, so no terminator is counted or written, and empty text gives n = 0 and skips
// the second call.
std::string Narrow(const std::u16string &text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  if (n) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::u16string AppFolder() {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string full(path, n);
  // The trailing backslash is kept, so callers can append a name directly. Without a backslash
  // rfind gives npos, npos + 1 wraps to 0 and the result is empty, which CheckModules reports as a
  // failure.
  return full.substr(0, full.rfind(u'\\') + 1);
}

// The steps depend on each other: the file written first is read back under another case, and that
// reader is kept open to provoke the sharing violation before everything is closed and deleted.
void CheckFiles(const std::string &scratch) {
  const std::u16string folder = plathost::ToDevicePath(scratch);
  const std::u16string path = folder + u"\\Check.TXT";
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const char text[] = "platform self-check\r\n";
  // sizeof counts the terminating zero, so 1 is taken off: 22 - 1 = 21 bytes are written.
  bool ok = h != INVALID_HANDLE_VALUE && WriteFile(h, text, sizeof text - 1, &written, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  Report(ok && written == sizeof text - 1, "files", "wrote " + std::to_string(written) + " bytes to " + Narrow(path));

  // Read back one byte at a time, under another letter case.
  const std::u16string other = folder + u"\\check.txt";
  h = CreateFileW(other.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  std::string back;
  char c;
  // At the end of the file ReadFile succeeds with got at 0, so the loop has to test the count as
  // well as the return value.
  DWORD got = 0;
  while (h != INVALID_HANDLE_VALUE && ReadFile(h, &c, 1, &got, nullptr) && got == 1) back.push_back(c);
  Report(back == text, "files", "read " + std::to_string(back.size()) + " bytes back as " + Narrow(other));

  // h is still open here on purpose. It shares reading only, so a request for GENERIC_WRITE must
  // be refused.
  HANDLE second = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Fetched at once, before another call can replace the last error.
  const DWORD error = GetLastError();
  Report(second == INVALID_HANDLE_VALUE && error == ERROR_SHARING_VIOLATION, "files",
         "a writer while a reader shares only reading: error " + std::to_string(error));
  if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  // Both handles must be closed before the delete, since neither was opened with delete sharing.
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  Report(DeleteFileW(path.c_str()) != FALSE, "files", "deleted the file after closing it");
}

// Writes a value, empties the registry, loads the file again and reads the value under different
// letter case, which tests both persistence and case-insensitive names.
void CheckRegistry(const std::string &scratch) {
  const std::string file = scratch + "/selfcheck.reg";
  Report(plathost::SetRegistryFile(file), "registry", "persisting to " + file);
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\Zarvinel\\lumaDeck\\Setting", 0, nullptr, 0,
                                   KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  const std::u16string language = u"English";
  if (status == ERROR_SUCCESS) {
    // The size is in bytes and includes the terminator: "English" gives (7 + 1) * 2 = 16.
    status = RegSetValueExW(key, u"Language", 0, REG_SZ, reinterpret_cast<const BYTE *>(language.c_str()),
                            static_cast<DWORD>((language.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }
  Report(status == ERROR_SUCCESS, "registry", "set software\\Zarvinel\\lumaDeck\\Setting \"Language\"");

  // Emptying the registry before naming the file again makes the following read depend on what was
  // saved, not on what was still in memory.
  plathost::ClearRegistry();
  plathost::SetRegistryFile(file);
  WCHAR value[32] = {};
  // size goes in as the buffer's capacity in bytes, 64 for 32 two-byte characters. The zeroed
  // buffer also keeps the comparison and the printed text terminated if the query fails.
  DWORD type = 0, size = sizeof value;
  status = RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\zarvinel\\LUMADECK\\setting", 0, KEY_READ, &key);
  if (status == ERROR_SUCCESS) {
    status = RegQueryValueExW(key, u"language", nullptr, &type, reinterpret_cast<BYTE *>(value), &size);
    RegCloseKey(key);
  }
  Report(status == ERROR_SUCCESS && type == REG_SZ && value == language, "registry",
         "reloaded from the file: \"" + Narrow(value) + "\"");
  plathost::ClearRegistry();
}

void CheckModules() {
  const std::u16string folder = AppFolder();
  Report(!folder.empty(), "modules", "executable folder " + Narrow(folder));
  struct Plugin {
    std::u16string file;
    std::u16string initEntry;
  };
  const Plugin plugins[] = {{u"zrJpegDec.dll", u"zrJPEGDecInit"}, {u"zrGIFDec.dll", u"zrGIFDecInit"},
                            {u"zrGIFDec1.dll", u"zrGIFDecInit"}, {u"zrPngDec.dll", u"zrPNGDecInit"},
                            {u"zrTiffDec.dll", u"zrTiffDecInit"}};
  for (const Plugin &plugin : plugins) {
    HMODULE module = LoadLibraryW((folder + u"Filters\\" + plugin.file).c_str());
    if (!module) {
      // Printed directly rather than through Report, so a decoder that does not load leaves the
      // failure count alone. Only a loaded one lacking its init entry counts as a failure.
      std::printf("%-8s --    Filters\\%s is not built\n", "modules", Narrow(plugin.file).c_str());
      continue;
    }
    const bool found = GetProcAddressW(module, plugin.initEntry.c_str()) != nullptr;
    Report(found, "modules", "loaded Filters\\" + Narrow(plugin.file) + ", " + Narrow(plugin.initEntry) +
                                 (found ? " found" : " missing"));
    FreeLibrary(module);
  }
  // && evaluates left to right, so GetLastError runs straight after the failed load.
  Report(LoadLibraryW((folder + u"zrNoSuchLibrary.dll").c_str()) == nullptr && GetLastError() == ERROR_MOD_NOT_FOUND,
         "modules", "a missing library is reported as missing");
}

void CheckMemory() {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  Report(status.dwAvailPhys > 0, "memory", "available " + std::to_string(status.dwAvailPhys >> 20) + " MiB of " +
                                               std::to_string(status.dwTotalPhys >> 20) + " MiB (32-bit figures)");
  // 32u << 20 is 33554432 bytes; the check demands that exact figure, not a rounded one.
  plathost::SetSimulatedMemory(32u << 20);
  GlobalMemoryStatus(&status);
  Report(status.dwAvailPhys == (32u << 20), "memory", "simulated 32 MiB reads back exactly");
  // Resets the setting so the simulated figure does not carry over into what runs next.
  plathost::SetSimulatedMemory(0);
}

// Runs on the new thread and reads the caller's vector through param without copying it, so the
// vector must stay alive and unchanged until the thread ends. The sum travels back as the thread's
// exit code.
DWORD SumWorker(LPVOID param) {
  auto *values = static_cast<std::vector<int> *>(param);
  DWORD sum = 0;
  for (int v : *values) sum += static_cast<DWORD>(v);
  return sum;
}

void CheckThreads() {
  std::vector<int> values;
  crt_srand(1);
  for (int i = 0; i < 5; ++i) values.push_back(crt_rand());
  // The fixed seed makes the values predictable; they match the well-known sequence of the Windows
  // C runtime's rand after srand(1).
  Report(values == std::vector<int>{41, 18467, 6334, 26500, 19169}, "rand", "first values 41 18467 6334 26500 19169");
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, SumWorker, &values, 0, &id);
  // A null handle is never waited on; WAIT_FAILED then makes the check below fail with exitCode
  // still 0.
  DWORD wait = thread ? WaitForSingleObject(thread, 10000) : WAIT_FAILED;
  DWORD exitCode = 0;
  // 41 + 18467 + 6334 + 26500 + 19169 = 70511, so this also depends on the values checked above.
  const bool ok = wait == WAIT_OBJECT_0 && GetExitCodeThread(thread, &exitCode) && exitCode == 70511;
  Report(ok, "threads", "worker " + std::to_string(id) + " summed the values: " + std::to_string(exitCode));
  if (thread) CloseHandle(thread);
  Report(id != GetCurrentThreadId(), "threads", "the worker had its own thread id");
}

}  // namespace

int main(int argc, char **argv) {
  std::string scratch;
  if (argc > 1) {
    scratch = argv[1];
    std::filesystem::create_directories(scratch);
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "selfcheck-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder, so pattern holds the
    // real name afterwards.
    if (!mkdtemp(pattern.data())) {
      std::perror("selfcheck: scratch folder");
      return 1;
    }
    scratch = pattern;
  }
  std::printf("platform self-check (scratch folder %s)\n", scratch.c_str());
  CheckFiles(scratch);
  CheckRegistry(scratch);
  CheckModules();
  CheckMemory();
  CheckThreads();
  // Only the temporary folder made here is removed; one named on the command line stays, with
  // selfcheck.reg in it if that was written. An error while removing does not affect the exit
  // code.
  if (argc <= 1) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }
  std::printf("%d checks failed\n", g_failures);
  return g_failures ? 1 : 0;
}
