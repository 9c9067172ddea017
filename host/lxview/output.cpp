/*
 * Keeps picture bytes and text fields on separate streams by testing the same "-" in both public
 * functions. Since save takes a path, not a stream, a PNG for standard output is first saved to a
 * temporary file and then copied.
 */
#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "result_text.h"

namespace lxview {

FILE *FieldStream(const std::string &out) { return out == "-" ? stderr : stdout; }

namespace {

bool CopyToStandardOutput(const std::string &path) {
  FILE *in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  char buffer[1 << 16];
  bool ok = true;
  // After a failed write, ok stays false and the rest of the file is read but no longer written.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) ok = ok && std::fwrite(buffer, 1, n, stdout) == n;
  std::fclose(in);
  // Buffered bytes can still fail to go out here, so the flush counts towards success.
  return std::fflush(stdout) == 0 && ok;
}

}  // namespace

bool WritePng(const std::string &out, const std::function<bool(const std::string &path)> &save) {
  if (out != "-") {
    errno = 0;
    if (save(out)) return true;
    // A bare name such as shot.png has no parent path, so the current folder is examined.
    const std::string why = FileProblem(std::filesystem::path(out).parent_path().empty()
                                            ? std::string(".")
                                            : std::filesystem::path(out).parent_path().string());
    ReportFailure(out, "cannot be written" + (why.empty() ? std::string() : " (its folder: " + why + ")"));
    return false;
  }
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "lxview-png-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    ReportFailure("-", std::string("cannot make a temporary file: ") + std::strerror(errno));
    return false;
  }
  // Only the unique name is needed, as save writes by path.
  close(fd);
  const bool ok = save(pattern) && CopyToStandardOutput(pattern);
  std::remove(pattern.c_str());
  if (!ok) ReportFailure("-", "the PNG cannot be written to standard output");
  return ok;
}

}  // namespace lxview
