// Files: dispositions, short reads, seeking past the end, share modes,
// stale handles and names that are not regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "plat/platform.h"
#include "temp_dir.h"

namespace {

// Closes the handle when the test leaves its scope.
class FileHandle {
 public:
  // Takes ownership of the handle. The result of a failed open may be passed in as it is; valid()
  // then says so and nothing is closed.
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() {
    if (valid()) CloseHandle(h_);
  }
  // A copy would close the same handle a second time.
  FileHandle(const FileHandle &) = delete;
  FileHandle &operator=(const FileHandle &) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

 private:
  HANDLE h_;
};

// Returns the raw handle, which the caller has to close or hand to a FileHandle. No security
// attributes or template are passed.
HANDLE Open(const std::u16string &path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Asks for count bytes and returns as many as arrived, so a short read shows as a shorter string
// and the end of the file as "".
std::string ReadSome(HANDLE h, DWORD count) {
  std::string out(count, '\0');
  // A value no test expects: if ReadFile left the count unset, the string would grow to 12345
  // bytes and the comparison would fail.
  DWORD got = 12345;
  EXPECT_TRUE(ReadFile(h, out.data(), count, &got, nullptr));
  out.resize(got);
  return out;
}

// One case for CreateFileW: whether the file is there beforehand, how it is opened, and what must
// hold afterwards.
struct DispositionRow {
  const char *name;
  bool fileExists;
  DWORD disposition;
  bool succeeds;
  // Checked for successful opens too, since some of them report ERROR_ALREADY_EXISTS.
  DWORD lastError;         // after the call
  std::string contentAfter;  // "" when the file should not exist
};

class Disposition : public testing::TestWithParam<DispositionRow> {};

TEST_P(Disposition, OpensCreatesOrTruncatesAsAsked) {
  const DispositionRow &row = GetParam();
  TempDir dir;
  if (row.fileExists) dir.Write("f.bin", "old");
  // A marker, so that a row expecting ERROR_SUCCESS passes only if the open itself resets the last
  // error.
  SetLastError(0xDEAD);
  FileHandle h(Open(dir.Device(u"f.bin"), GENERIC_READ | GENERIC_WRITE, 0, row.disposition));
  EXPECT_EQ(h.valid(), row.succeeds);
  EXPECT_EQ(GetLastError(), row.lastError);
  // An empty contentAfter stands for two cases, and succeeds tells them apart: after
  // OpenExistingMissing there must be no file, after CreateNewMissing there must be an empty one.
  EXPECT_EQ(std::filesystem::exists(dir.Posix("f.bin")), !row.contentAfter.empty() || row.succeeds);
  if (std::filesystem::exists(dir.Posix("f.bin"))) {
    EXPECT_EQ(dir.Read("f.bin"), row.contentAfter);
  }
}

// CREATE_ALWAYS and OPEN_ALWAYS both succeed on an existing file with ERROR_ALREADY_EXISTS, but
// only the first empties it. The failing rows leave "old" untouched, the unknown disposition
// included.
const DispositionRow kDispositionRows[] = {
    {"CreateNewMissing", false, CREATE_NEW, true, ERROR_SUCCESS, ""},
    {"CreateNewExisting", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
    {"CreateAlwaysMissing", false, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
    {"CreateAlwaysExisting", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
    {"OpenExistingMissing", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, ""},
    {"OpenExistingExisting", true, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
    {"OpenAlwaysMissing", false, OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
    {"OpenAlwaysExisting", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
    {"TruncateExistingMissing", false, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, ""},
    {"TruncateExistingExisting", true, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
    {"UnknownDisposition", true, 99, false, ERROR_INVALID_PARAMETER, "old"},
};

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Disposition, testing::ValuesIn(kDispositionRows),
                         [](const testing::TestParamInfo<DispositionRow> &info) { return info.param.name; });

TEST(FileRead, ShortReadsAreVisibleAndTheEndReadsZero) {
  TempDir dir;
  dir.Write("ten.bin", "0123456789");
  FileHandle h(Open(dir.Device(u"ten.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  ASSERT_TRUE(h.valid());
  EXPECT_EQ(GetFileSize(h.get(), nullptr), 10u);
  EXPECT_EQ(ReadSome(h.get(), 4), "0123");
  // Six of the sixteen bytes asked for are left, and the read still succeeds.
  EXPECT_EQ(ReadSome(h.get(), 16), "456789");
  // At the end ReadFile returns TRUE with a count of zero; it is not an error.
  EXPECT_EQ(ReadSome(h.get(), 16), "");
}

TEST(FileRead, ByteAtATimeReadsMatchTheFileAcrossBufferRefills) {
  TempDir dir;
  std::string content;
  // The low byte of i * 7 repeats every 256 bytes, and i >> 8 runs from 0 to 156 and differs for
  // each such block. A buffer refilled from the wrong block therefore cannot look right.
  for (int i = 0; i < 40000; ++i) content.push_back(static_cast<char>((i * 7) ^ (i >> 8)));
  dir.Write("big.bin", content);
  FileHandle h(Open(dir.Device(u"big.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  std::string seen;
  char c;
  DWORD got = 0;
  while (ReadFile(h.get(), &c, 1, &got, nullptr) && got == 1) seen.push_back(c);
  EXPECT_EQ(seen, content);
  // A seek back lands inside or before the read-ahead and reads right.
  EXPECT_EQ(SetFilePointer(h.get(), 17000, nullptr, FILE_BEGIN), 17000u);
  EXPECT_EQ(ReadSome(h.get(), 3), content.substr(17000, 3));
  // Five before the end of 40000 is 39995, so the read of ten below gets only five bytes.
  EXPECT_EQ(SetFilePointer(h.get(), -5, nullptr, FILE_END), 39995u);
  EXPECT_EQ(ReadSome(h.get(), 10), content.substr(39995));
}

TEST(FileSeek, BeyondTheEndReadsNothingAndWritingThereFillsWithZeros) {
  TempDir dir;
  FileHandle h(Open(dir.Device(u"gap.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS));
  ASSERT_TRUE(h.valid());
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h.get(), "ab", 2, &written, nullptr));
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(SetFilePointer(h.get(), 100, nullptr, FILE_BEGIN), 100u);
  // Seeking past the end and reading there does not lengthen the file; the size of 5 checked
  // further down confirms it.
  EXPECT_EQ(ReadSome(h.get(), 4), "");
  // The file holds two bytes, so writing at offset 4 leaves a gap at offsets 2 and 3 that has to
  // read as zeros.
  EXPECT_EQ(SetFilePointer(h.get(), 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(WriteFile(h.get(), "z", 1, &written, nullptr));
  EXPECT_EQ(GetFileSize(h.get(), nullptr), 5u);
  // The explicit length of 5 keeps the string from ending at the first zero byte.
  EXPECT_EQ(dir.Read("gap.bin"), std::string("ab\0\0z", 5));

  // INVALID_SET_FILE_POINTER can also be the low half of a valid position, so the last error
  // decides, and it is cleared first to be conclusive.
  SetLastError(0);
  EXPECT_EQ(SetFilePointer(h.get(), -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // A 64-bit move through the high part.
  LONG high = 1;
  // The target is 1 * 2^32 + 8 = 4294967304. The low half is returned and the high half is written
  // back through the pointer.
  EXPECT_EQ(SetFilePointer(h.get(), 8, &high, FILE_BEGIN), 8u);
  EXPECT_EQ(high, 1);
}

TEST(FileRead, SeesWritesMadeThroughAnotherHandle) {
  TempDir dir;
  dir.Write("shared.bin", "aaaa");
  FileHandle reader(Open(dir.Device(u"shared.bin"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  FileHandle writer(Open(dir.Device(u"shared.bin"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  ASSERT_TRUE(reader.valid() && writer.valid());
  EXPECT_EQ(ReadSome(reader.get(), 1), "a");  // fills the read-ahead
  ASSERT_TRUE(WriteFile(writer.get(), "bbbb", 4, nullptr, nullptr));
  // The reader stands at offset 1. Bytes kept from its first read would give "aaa", so the write
  // has to make them void.
  EXPECT_EQ(ReadSome(reader.get(), 3), "bbb");
}

TEST(FileAccess, ReadingNeedsReadAccessAndWritingWriteAccess) {
  TempDir dir;
  dir.Write("x.bin", "x");
  // Both handles share reading and writing, so the refusals below come from each handle's own
  // access rights and not from a sharing conflict.
  const DWORD both = FILE_SHARE_READ | FILE_SHARE_WRITE;
  FileHandle readOnly(Open(dir.Device(u"x.bin"), GENERIC_READ, both, OPEN_EXISTING));
  // Not zero, to show that a failed write sets the count to 0.
  DWORD written = 7;
  EXPECT_FALSE(WriteFile(readOnly.get(), "y", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(written, 0u);
  FileHandle writeOnly(Open(dir.Device(u"x.bin"), GENERIC_WRITE, both, OPEN_EXISTING));
  ASSERT_TRUE(writeOnly.valid());
  char c;
  DWORD got = 7;
  EXPECT_FALSE(ReadFile(writeOnly.get(), &c, 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Access and share mode of two opens of one file, the first of which stays open during the second.
struct ShareRow {
  const char *name;
  DWORD firstAccess, firstShare, secondAccess, secondShare;
  bool secondOpens;
};

class ShareMode : public testing::TestWithParam<ShareRow> {};

TEST_P(ShareMode, SecondOpenIsCheckedAgainstTheFirst) {
  const ShareRow &row = GetParam();
  TempDir dir;
  dir.Write("s.bin", "s");
  FileHandle first(Open(dir.Device(u"s.bin"), row.firstAccess, row.firstShare, OPEN_EXISTING));
  ASSERT_TRUE(first.valid());
  // The name is spelled in capitals on purpose: the claim belongs to the file, however its name is
  // written.
  FileHandle second(Open(dir.Device(u"S.BIN"), row.secondAccess, row.secondShare, OPEN_EXISTING));
  EXPECT_EQ(second.valid(), row.secondOpens);
  if (!row.secondOpens) {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
}

// Short names that keep the table below readable.
constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
// The check runs both ways: each open's access must be allowed by the other's share mode. In
// ReaderWhoWontShareWithAWriter the writer allows reading, but the reader shares only reading
// while a writer is already there, so it fails. An access of 0 asks for neither reading nor
// writing and conflicts with nothing, even when the first open shares nothing.
const ShareRow kShareRows[] = {
    {"ReadersSharingRead", R, SR, R, SR, true},
    {"ReaderNotSharing", R, 0, R, SR, false},
    {"WriterWhileReaderSharesOnlyRead", R, SR, W, SR | SW, false},
    {"WriterWhileReaderSharesWrite", R, SR | SW, W, SR, true},
    {"ReaderWhoWontShareWithAWriter", W, SR | SW, R, SR, false},
    {"QueryOnlyHandleNeverConflicts", R, 0, 0, SR | SW, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShareMode, testing::ValuesIn(kShareRows),
                         [](const testing::TestParamInfo<ShareRow> &info) { return info.param.name; });

TEST(ShareMode, ClosingTheHandleEndsItsClaimAndAllowsDelete) {
  TempDir dir;
  dir.Write("d.bin", "d");
  // Kept as a raw handle because the test closes it halfway through.
  HANDLE h = Open(dir.Device(u"d.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The open handle does not share deletion, so the file cannot be deleted while it is open.
  EXPECT_FALSE(DeleteFileW(dir.Device(u"d.bin").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  FileHandle writer(Open(dir.Device(u"d.bin"), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_FALSE(writer.valid());
  ASSERT_TRUE(CloseHandle(h));
  // Shares nothing, so it can open only if no claim of the closed handle is left.
  FileHandle writer2(Open(dir.Device(u"d.bin"), GENERIC_WRITE, 0, OPEN_EXISTING));
  EXPECT_TRUE(writer2.valid());
}

TEST(KernelHandles, ClosedHandlesStayInvalidAndAreNotReused) {
  TempDir dir;
  dir.Write("h.bin", "h");
  HANDLE first = Open(dir.Device(u"h.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_TRUE(CloseHandle(first));
  HANDLE second = Open(dir.Device(u"h.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // A new open of the same file gets a different value, so code still holding the old handle
  // cannot reach the new file by accident.
  EXPECT_NE(first, second);
  char c;
  DWORD got = 9;
  // The second handle is open on the same file at this point, and the closed one must fail all the
  // same, with its count set to 0.
  EXPECT_FALSE(ReadFile(first, &c, 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(CloseHandle(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetFileSize(first, nullptr), INVALID_FILE_SIZE);
  EXPECT_TRUE(CloseHandle(second));
}

TEST(FileAttributes, FoldersFilesAndMissingNames) {
  TempDir dir;
  dir.Write("Folder/file.txt", "f");
  // The folder was created as "Folder"; names match without regard to letter case.
  EXPECT_EQ(GetFileAttributesW(dir.Device(u"folder").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(dir.Device(u"FOLDER\\File.TXT").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(dir.Device(u"nothing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // A trailing backslash is accepted in the name of a new folder.
  EXPECT_TRUE(CreateDirectoryW(dir.Device(u"New\\").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(dir.Device(u"new").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last part of a path is created. The missing parents give ERROR_PATH_NOT_FOUND, not
  // ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(CreateDirectoryW(dir.Device(u"a\\b\\c").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A folder is not opened as a file.
  EXPECT_EQ(Open(dir.Device(u"Folder"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Only regular files open; a FIFO, a socket or a device is refused at once
// for reading and for writing, and nothing is created or truncated in its
// place. The FIFO has a writer here, so an open that wrongly goes ahead
// returns instead of waiting.
TEST(FileKinds, OnlyRegularFilesOpen) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Posix("pipe.jpg").c_str(), 0644), 0);
  // Opening for both reading and writing makes this descriptor the FIFO's reader and writer at
  // once, so the open does not wait for another process.
  const int holder = open(dir.Posix("pipe.jpg").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.Posix("socket.bmp");
  // sun_path is a fixed array, and the strict comparison leaves room for the terminator copied
  // below.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  // The device is reached through a link, so the check has to look at the link's target, not at
  // the link.
  ASSERT_EQ(symlink("/dev/zero", dir.Posix("zero.bmp").c_str()), 0);

  // Covers reading alone, both kinds of access and the two dispositions that would empty an
  // existing file.
  const struct {
    DWORD access;
    DWORD disposition;
  } opens[] = {{GENERIC_READ, OPEN_EXISTING},
               {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
               {GENERIC_WRITE, CREATE_ALWAYS},
               {GENERIC_WRITE, TRUNCATE_EXISTING}};
  for (const std::u16string name : {u"pipe.jpg", u"socket.bmp", u"zero.bmp"}) {
    for (const auto &o : opens) {
      SetLastError(0);
      FileHandle h(Open(dir.Device(name), o.access, FILE_SHARE_READ, o.disposition));
      EXPECT_FALSE(h.valid()) << name.size() << "-character name, disposition " << o.disposition;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
  }
  struct stat st;
  // CREATE_ALWAYS and TRUNCATE_EXISTING were both tried on this name, so its type shows whether
  // either replaced the FIFO.
  ASSERT_EQ(stat(dir.Posix("pipe.jpg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "nothing was created in its place";
  close(sock);
  close(holder);
}

// Without a writer, opening a FIFO for reading would wait for one forever.
TEST(FileKinds, AFifoWithoutWriterIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Posix("pipe.jpg").c_str(), 0644), 0);
  FileHandle h(Open(dir.Device(u"pipe.jpg"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  EXPECT_FALSE(h.valid());
  // The same error as for a FIFO with a writer: the kind of file decides, not whether anyone holds
  // the other end.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
