// Dynamic libraries: the ".dll" name mapping, the folders the component
// looks in, reference counts and the attach/detach entry.
#include <gtest/gtest.h>

#include <filesystem>

#include "plat/host.h"
#include "plat/platform.h"
#include "temp_dir.h"

namespace {

// Poses as an executable in a fresh folder that holds the test plugin as
// "zrCount.so" beside it and as "Filters/zrFilter.so".
class Library : public testing::Test {
 protected:
  // The plugin's attach and detach counts are kept in the registry, so it is cleared first to let
  // each test count from zero. SetModulePath then makes this folder the one AppFolder() reports.
  void SetUp() override {
    plathost::ClearRegistry();
    std::filesystem::create_directories(dir_.Posix("Filters"));
    std::filesystem::copy_file(LX_COUNTING_PLUGIN, dir_.Posix("zrCount.so"));
    // The same binary under a second name and folder, so that two separate modules can be loaded
    // from it.
    std::filesystem::copy_file(LX_COUNTING_PLUGIN, dir_.Posix("Filters/zrFilter.so"));
    plathost::SetModulePath(dir_.Device(u"host.exe"));
  }
  void TearDown() override {
    plathost::SetModulePath(u"");
    plathost::ClearRegistry();
  }

  // The executable's folder with its trailing backslash, found the way the
  // component finds it.
  static std::u16string AppFolder() {
    // Cuts the module path after its last backslash: a path ending in "\host.exe" becomes the same
    // path ending in "\".
    WCHAR path[MAX_PATH];
    EXPECT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    std::u16string folder(path);
    return folder.substr(0, folder.rfind(u'\\') + 1);
  }

  // Reads one of the counters the plugin leaves under PluginTest. A missing key or value counts as
  // 0, which is the state before the first load.
  static DWORD Count(LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"PluginTest", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD value = 0, size = sizeof value;
    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(key);
    return value;
  }

  TempDir dir_;
};

TEST_F(Library, LoadsByDllNameFromTheExecutableFolderAndFilters) {
  // No file of this name exists; the ".dll" ending is mapped to the ".so" beside it. The next load
  // does the same with the ending in capitals.
  HMODULE beside = LoadLibraryW((AppFolder() + u"zrCount.dll").c_str());
  ASSERT_NE(beside, nullptr);
  HMODULE filter = LoadLibraryW((AppFolder() + u"Filters\\zrFilter.DLL").c_str());
  ASSERT_NE(filter, nullptr);
  EXPECT_NE(beside, filter);
  // The two files have the same content but are separate modules, and each one was attached.
  EXPECT_EQ(Count(u"Attach"), 2u);

  using AnswerProc = int (*)();
  auto answer = reinterpret_cast<AnswerProc>(GetProcAddressW(filter, u"zrTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);

  WCHAR path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(filter, path, MAX_PATH), 0u);
  // The module's name is reported as a platform path, so it is converted back before it is
  // compared with the real ".so" file.
  EXPECT_EQ(std::filesystem::path(plathost::ToPosixPath(path)), std::filesystem::path(dir_.Posix("Filters/zrFilter.so")));

  EXPECT_TRUE(FreeLibrary(beside));
  EXPECT_TRUE(FreeLibrary(filter));
  EXPECT_EQ(Count(u"Detach"), 2u);
}

TEST_F(Library, NamesAreMatchedWithoutLetterCase) {
  HMODULE module = LoadLibraryW((AppFolder() + u"FILTERS\\ZRFILTER.dll").c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Library, AttachOnFirstLoadAndDetachOnLastFree) {
  const std::u16string path = AppFolder() + u"zrCount.dll";
  HMODULE first = LoadLibraryW(path.c_str());
  HMODULE second = LoadLibraryW(path.c_str());
  ASSERT_NE(first, nullptr);
  // A second load of the same path returns the same handle and only raises its count, which is why
  // there is one attach and why two frees are needed.
  EXPECT_EQ(first, second);
  EXPECT_EQ(Count(u"Attach"), 1u);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(Count(u"Detach"), 0u);
  EXPECT_NE(GetProcAddressW(second, u"zrTestAnswer"), nullptr);  // still loaded
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(Count(u"Detach"), 1u);
  // The handle is stale now.
  EXPECT_FALSE(FreeLibrary(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The stale handle fails for lookups as well as for frees.
  EXPECT_EQ(GetProcAddressW(second, u"zrTestAnswer"), nullptr);

  // Loading again after the last free attaches again, under a new handle.
  HMODULE third = LoadLibraryW(path.c_str());
  ASSERT_NE(third, nullptr);
  // The file is the same but the handle is new, so copies of the old one stay invalid after the
  // reload.
  EXPECT_NE(third, first);
  EXPECT_EQ(Count(u"Attach"), 2u);
  EXPECT_TRUE(FreeLibrary(third));
}

TEST_F(Library, ARefusedAttachFailsTheLoad) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"PluginTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Has to be stored before the load, because the plugin reads it while it is being attached.
  DWORD refuse = 1;
  RegSetValueExW(key, u"Refuse", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&refuse), sizeof refuse);
  RegCloseKey(key);
  EXPECT_EQ(LoadLibraryW((AppFolder() + u"zrCount.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  // The plugin counts the attach even when it refuses it, and the failed load still runs one
  // detach, so the two counts stay balanced.
  EXPECT_EQ(Count(u"Attach"), 1u);
  EXPECT_EQ(Count(u"Detach"), 1u);
}

TEST_F(Library, MissingEntryPointsAndLibraries) {
  HMODULE module = LoadLibraryW((AppFolder() + u"zrCount.dll").c_str());
  ASSERT_NE(module, nullptr);
  // A missing entry point fails only the lookup; the module stays loaded and is freed below.
  EXPECT_EQ(GetProcAddressW(module, u"zrNoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Only the module's own exports are found, not those of the libraries
  // it links (here the platform layer's).
  EXPECT_EQ(GetProcAddressW(module, u"CreateFileW"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));

  EXPECT_EQ(LoadLibraryW((AppFolder() + u"zrMissing.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryW(u"zrCount.dll"), nullptr) << "a bare name is not looked up in the posed folder";
}

TEST_F(Library, BareNamesUseTheLoadersSearch) {
  // Without a folder the name goes to the system's own dynamic loader, which finds the C maths
  // library.
  HMODULE libm = LoadLibraryW(u"libm.so.6");
  ASSERT_NE(libm, nullptr);
  using CosProc = double (*)(double);
  auto cosine = reinterpret_cast<CosProc>(GetProcAddressW(libm, u"cos"));
  ASSERT_NE(cosine, nullptr);
  // The cosine of 0 is exactly 1, so no tolerance is needed.
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(FreeLibrary(libm));
}

TEST_F(Library, AKeptFolderLoadsNothingAndKeepsWhatIsLoadedFromIt) {
  // Given before anything is loaded from the folder, and the count below shows that this call
  // loads nothing itself.
  plathost::KeepLibrariesLoaded(AppFolder() + u"Filters");
  EXPECT_EQ(Count(u"Attach"), 0u);
  // Beside the executable: loaded and freed as always.
  HMODULE beside = LoadLibraryW((AppFolder() + u"zrCount.dll").c_str());
  ASSERT_NE(beside, nullptr);
  EXPECT_TRUE(FreeLibrary(beside));
  EXPECT_EQ(Count(u"Detach"), 1u);
  // From the kept folder: the last free leaves it loaded and attached.
  HMODULE filter = LoadLibraryW((AppFolder() + u"Filters\\zrFilter.dll").c_str());
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(FreeLibrary(filter));
  // Still 1, from the library beside the executable; freeing the filter added no detach.
  EXPECT_EQ(Count(u"Detach"), 1u);
  EXPECT_NE(GetProcAddressW(filter, u"zrTestAnswer"), nullptr);
  // The handle survived its last free, so loading again returns the same one.
  EXPECT_EQ(LoadLibraryW((AppFolder() + u"Filters\\zrFilter.dll").c_str()), filter);
  // One attach for each of the two libraries; loading the kept one again did not attach it a
  // second time.
  EXPECT_EQ(Count(u"Attach"), 2u);
}

TEST_F(Library, HostLoadComponentIsLoadLibrary) {
  // The host's own loading call maps ".dll" and attaches like LoadLibraryW, and its handle is
  // freed with FreeLibrary.
  HMODULE module = plathost::LoadComponent(AppFolder() + u"zrCount.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Count(u"Attach"), 1u);
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
