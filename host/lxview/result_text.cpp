#include "result_text.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "lxviewer/lxviewer.h"

namespace lxview {

std::string ResultText(uint32_t code) {
  switch (code) {
    case LX_OK: return "no failure";
    case LX_E_NOTHING: return "the component has nothing to act on (no view, no picture, or an extension it does not read)";
    case LX_E_CANNOT_OPEN: return "the file cannot be opened";
    case LX_E_UNSUPPORTED: return "not a picture the component reads (an unsupported format or a damaged file)";
    case LX_E_ALLOC: return "out of memory for the component's objects";
    case LX_E_NO_VIEW: return "there is no view window";
    case LX_E_NO_CODEC: return "no codec plugin for this format, or the codec refused the file";
    case LX_E_KIND: return "a kind of picture the component does not show";
    case LX_E_BUSY: return "the picture is still loading, or nothing is decoded";
    case LX_E_MEMORY:
    case LX_E_OUTOFMEMORY: return "not enough memory for the picture";
    case LX_E_FAIL: return "the picture could not be read (damaged or cut short)";
    default: return "the component reported a failure";
  }
}

std::string FileProblem(const std::string &path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return "no such file";
  if (fs::is_directory(status)) return "is a folder, not a file";
  if (access(path.c_str(), R_OK) != 0) return "not readable (permission denied)";
  return std::string();
}

void ReportFailure(const std::string &file, uint32_t code) {
  // What the file system says is the real cause when it says anything:
  // components answer a missing file with their own codes.
  std::string reason = ResultText(code);
  const std::string problem = FileProblem(file);
  if (!problem.empty()) reason = code == LX_E_CANNOT_OPEN ? reason + ": " + problem : problem;
  std::fprintf(stderr, "lxview: %s: %s (0x%08X)\n", file.c_str(), reason.c_str(), code);
}

void ReportFailure(const std::string &file, const std::string &reason) {
  std::fprintf(stderr, "lxview: %s: %s\n", file.c_str(), reason.c_str());
}

}  // namespace lxview
