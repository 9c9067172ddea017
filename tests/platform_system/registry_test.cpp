// The registry: keys, values, the query protocol, and the .reg file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "registry_fixture.h"
#include "temp_dir.h"

namespace {

// Drives the registry calls against in-memory keys and values, then against a .reg file that
// stores them. Tests write through an open HKEY and mostly read back by path with ReadString or
// ReadDword, so a second, separate lookup confirms each such write. ReadString gives a marker such
// as <missing>, <no key> or <type 4> where there is no text to return, which lets one comparison
// cover success and failure. The file tests call SetRegistryFile first, which loads the file if
// there is one and makes it the target for later changes.
class Registry : public regtest::RegistryFixture {};

TEST_F(Registry, OpenNeverCreatesAndCreateReportsWhatItDid) {
  // Starts as a non-null value so that the null check below proves a failed open clears the handle
  // rather than leaving it alone.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(Open(u"software", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(Open(u"software", &key), ERROR_FILE_NOT_FOUND);  // still missing after the failed open

  DWORD disposition = 0;
  HKEY created = Create(u"software\\Zarvinel\\lumaDeck", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // Creating the longer path also made its missing parents, so this shorter one, spelled in other
  // letter case, finds a key that is already there.
  HKEY again = Create(u"SOFTWARE\\zarvinel", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  HKEY section = nullptr;
  // Key names compare without letter case, at every level and below an
  // opened key.
  ASSERT_EQ(RegCreateKeyExW(again, u"LUMADECK\\Setting", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &section,
                            &disposition),
            ERROR_SUCCESS);
  // LUMADECK existed and only Setting is new: the disposition speaks for the last key of the path.
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  SetString(section, u"Language", u"Deutsch");
  EXPECT_EQ(ReadString(u"Software\\ZARVINEL\\lumadeck\\SETTING", u"language"), u"Deutsch");
  for (HKEY k : {created, again, section}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // A closed handle is stale.
  EXPECT_EQ(RegSetValueExW(section, u"x", 0, REG_SZ, nullptr, 0), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(section), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, QueryWithoutBufferThenWithShortAndExactBuffers) {
  HKEY key = Create(u"k");
  SetString(key, u"Text", u"hello");  // 12 bytes with the terminator
  DWORD type = 0;
  DWORD size = 0;
  // Without a buffer the call is a size query: it succeeds and reports the type and the full size,
  // (5 letters + terminator) * 2 = 12 bytes.
  ASSERT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 12u);

  BYTE buffer[16];
  // The fill pattern makes stray writes visible, both in the refused read and past the end of the
  // good one.
  std::memset(buffer, 0xAB, sizeof buffer);
  // Six bytes would hold three characters, but the value must not be cut to fit: the call fails
  // and puts the needed 12 in size.
  size = 6;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 12u);
  for (BYTE b : buffer) ASSERT_EQ(b, 0xAB) << "nothing may be written to a short buffer";

  // size goes in as the capacity and comes out as the length, so it must be set again before each
  // read; here it still holds 12.
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(buffer)), u"hello");
  // The text fills bytes 0 to 11, so byte 12 is the first that must stay untouched.
  EXPECT_EQ(buffer[12], 0xAB);

  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // With a buffer but no size the capacity is unknown, so the call is refused.
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(Registry, TypesAreReportedSoCallersCanRefuseAMismatch) {
  HKEY key = Create(u"software\\Zarvinel\\lumaDeck\\Setting");
  SetDword(key, u"Language", 42);
  // REG_DWORD is type 4: the reader names the type it found instead of treating the four bytes as
  // text.
  EXPECT_EQ(ReadString(u"software\\Zarvinel\\lumaDeck\\Setting", u"Language"), u"<type 4>");
  EXPECT_EQ(ReadDword(u"software\\Zarvinel\\lumaDeck\\Setting", u"Language"), 42u);
  // Setting the value again replaces its type and keeps its first name.
  SetString(key, u"LANGUAGE", u"English");
  EXPECT_EQ(ReadString(u"software\\Zarvinel\\lumaDeck\\Setting", u"language"), u"English");
  EXPECT_EQ(RegDeleteValueW(key, u"language"), ERROR_SUCCESS);
  EXPECT_EQ(ReadString(u"software\\Zarvinel\\lumaDeck\\Setting", u"Language"), u"<missing>");
  // Setting LANGUAGE replaced Language and did not add a second value, so one delete leaves
  // nothing for another to find.
  EXPECT_EQ(RegDeleteValueW(key, u"language"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, EveryChangeIsPersistedAndReloads) {
  TempDir dir;
  const std::string file = dir.Posix("settings.reg");
  // A file that does not exist yet is accepted, and naming it does not create it.
  ASSERT_TRUE(plathost::SetRegistryFile(file));
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing changed yet

  HKEY key = Create(u"software\\Zarvinel\\lumaDeck\\Setting");
  HKEY empty = Create(u"software\\Zarvinel\\EmptyKey");
  // Covers a letter outside ASCII and the two characters that need a backslash before them in the
  // file, the quote and the backslash itself.
  SetString(key, u"Language", u"Fran\u00E7ais \"quoted\" back\\slash");
  SetDword(key, u"SlideTime", 0x2A);
  const BYTE odd[3] = {1, 2, 3};  // not a clean string: kept as bytes
  // Three bytes are one and a half UTF-16 units, which a quoted string cannot carry; the bytes and
  // the REG_SZ type must both survive the reload below.
  ASSERT_EQ(RegSetValueExW(key, u"Odd", 0, REG_SZ, odd, 3), ERROR_SUCCESS);
  const BYTE blob[2] = {0xFF, 0x00};
  // A null name sets the key's default value.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_BINARY, blob, 2), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(empty);

  const std::string bytes = dir.Read("settings.reg");
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the UTF-16 little-endian byte order mark; the text begins after it, hence the + 2
  // below.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string text(reinterpret_cast<const char16_t *>(bytes.data() + 2), (bytes.size() - 2) / 2);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(text.rfind(u"Windows Registry Editor Version 5.00\r\n", 0), 0u);
  EXPECT_NE(text.find(u"[HKEY_CURRENT_USER\\software\\Zarvinel\\lumaDeck\\Setting]\r\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"\"SlideTime\"=dword:0000002a\r\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"\"Language\"=\"Fran\u00E7ais \\\"quoted\\\" back\\\\slash\"\r\n"), std::u16string::npos);
  // A key without values still needs its own heading, or it would be lost on reload.
  EXPECT_NE(text.find(u"[HKEY_CURRENT_USER\\software\\Zarvinel\\EmptyKey]"), std::u16string::npos);

  // Empties the registry in memory but leaves the file as it is, so the values found after the
  // next SetRegistryFile must come from disk.
  plathost::ClearRegistry();
  EXPECT_EQ(ReadString(u"software\\Zarvinel\\lumaDeck\\Setting", u"Language"), u"<no key>");
  ASSERT_TRUE(plathost::SetRegistryFile(file));
  EXPECT_EQ(ReadString(u"software\\Zarvinel\\lumaDeck\\Setting", u"Language"), u"Fran\u00E7ais \"quoted\" back\\slash");
  EXPECT_EQ(ReadDword(u"software\\Zarvinel\\lumaDeck\\Setting", u"SlideTime"), 0x2Au);
  HKEY reopened = nullptr;
  EXPECT_EQ(Open(u"software\\Zarvinel\\EmptyKey", &reopened), ERROR_SUCCESS);
  RegCloseKey(reopened);
  ASSERT_EQ(Open(u"software\\Zarvinel\\lumaDeck\\Setting", &reopened), ERROR_SUCCESS);
  BYTE data[8];
  DWORD type = 0, size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(reopened, u"Odd", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(data), size), std::string("\1\2\3"));
  // The read of Odd left 3 here; restore the full capacity.
  size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(reopened, u"", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  // The explicit length keeps the zero byte, at which a plain literal would end.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(data), size), std::string("\xFF\0", 2));
  RegCloseKey(reopened);
  // The file is replaced whole: no temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(Registry, LoadsUtf8FilesAndSkipsLinesItCannotRead) {
  TempDir dir;
  // There is no byte order mark and the text is UTF-8: C3 B1 is one letter. Good lines stand after
  // bad ones to show that loading goes on, and a trailing backslash carries the hex value over to
  // the next line.
  dir.Write("hand.reg",
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n"
            "\"Orphan\"=\"before any key\"\r\n"
            "[HKEY_CURRENT_USER\\software\\Zarvinel\\lumaDeck\\Setting]\r\n"
            "\"Language\"=\"Espa\xC3\xB1ol\"\r\n"
            "\"BadDword\"=dword:zz\r\n"
            "\"TooLong\"=dword:1234567890\r\n"
            "\"Unterminated=\"x\"\r\n"
            "garbage line\r\n"
            "\"NoEquals\" \"x\"\r\n"
            "; a comment\r\n"
            "\"Volume\"=dword:0000000A\n"  // a bare LF ends a line too
            "\"Bytes\"=hex:01,02,\\\r\n"
            "  03\r\n"
            "[HKEY_CURRENT_USER\\software\\broken\r\n"
            "\"AfterBrokenKey\"=\"x\"\r\n"
            "[HKEY_LOCAL_MACHINE\\software\\Zarvinel]\r\n"
            "\"OtherRoot\"=\"x\"\r\n"
            "[HKEY_CURRENT_USER\\software\\\\empty part]\r\n"
            "[HKEY_CURRENT_USER\\Last]\r\n"
            "\"Final\"=\"no line end\"");
  ASSERT_TRUE(plathost::SetRegistryFile(dir.Posix("hand.reg")));
  const LPCWSTR setting = u"software\\Zarvinel\\lumaDeck\\Setting";
  EXPECT_EQ(ReadString(setting, u"Language"), u"Espa\u00F1ol");
  // Upper-case hex digits are read too, though saving writes lower case: 0000000A is 10.
  EXPECT_EQ(ReadDword(setting, u"Volume"), 10u);
  // Orphan stands before the Setting heading and AfterBrokenKey after a heading without its
  // closing bracket. Both are looked up in Setting because that is where a loader that kept the
  // wrong current key would put them.
  for (LPCWSTR bad : {u"BadDword", u"TooLong", u"Unterminated", u"NoEquals", u"AfterBrokenKey", u"Orphan"}) {
    EXPECT_EQ(ReadString(setting, bad), u"<missing>") << "skipped";
  }
  HKEY key = nullptr;
  ASSERT_EQ(Open(setting, &key), ERROR_SUCCESS);
  BYTE bytes[4];
  DWORD size = sizeof bytes;
  EXPECT_EQ(RegQueryValueExW(key, u"Bytes", nullptr, nullptr, bytes, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), size), "\1\2\3");
  RegCloseKey(key);
  // Last comes after a heading with an empty path part, so finding it shows that such a heading
  // does not stop the load.
  EXPECT_EQ(ReadString(u"Last", u"Final"), u"no line end");
  EXPECT_EQ(Open(u"software\\broken", &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, LoadsUtf16FilesAndRefusesUnreadablePaths) {
  TempDir dir;
  const std::u16string text =
      u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"Name\"=\"\u65E5\u672C\"\r\n";
  // Stores the raw units, two bytes each. The length is passed explicitly because every ASCII
  // character has a zero byte that would otherwise end the string.
  dir.Write("u16.reg", std::string(reinterpret_cast<const char *>(text.data()), text.size() * 2));
  ASSERT_TRUE(plathost::SetRegistryFile(dir.Posix("u16.reg")));
  EXPECT_EQ(ReadString(u"a", u"NAME"), u"\u65E5\u672C");

  // A folder cannot be read as a file: refused, registry unchanged.
  EXPECT_FALSE(plathost::SetRegistryFile(dir.path()));
  EXPECT_EQ(ReadString(u"a", u"NAME"), u"\u65E5\u672C");
}

TEST_F(Registry, OtherRootsHoldNothing) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // HKEY_LOCAL_MACHINE is a valid root with nothing in it, so the key is not found; this number is
  // neither a root nor an open key, so the handle itself is refused.
  EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x1234), u"software", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
}

}  // namespace
