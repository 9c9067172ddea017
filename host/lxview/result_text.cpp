/*
 * Turns a result code, together with what the file system says about the file, into one printable
 * line. The file system's answer replaces the code's words, except for LX_E_CANNOT_OPEN, where
 * both are kept. ReportFailure prints what FailureLine returns, so a caller that must delay its
 * output can keep the string instead.
 */
#include "result_text.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "lxviewer/lxviewer.h"
#include "result_words.h"

namespace lxview {

std::string ResultText(uint32_t code) {
  const std::string words = lxhost::ResultWords(code);
  return words.empty() ? "the component reported a failure" : words;
}

std::string FileProblem(const std::string &path) {
  namespace fs = std::filesystem;
  // With an error_code, status does not throw; a missing path comes back as a status that exists()
  // rejects.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return "no such file";
  if (fs::is_directory(status)) return "is a folder, not a file";
  if (access(path.c_str(), R_OK) != 0) return "not readable (permission denied)";
  return std::string();
}

std::string FailureLine(const std::string &file, uint32_t code) {
  // What the file system says is the real cause when it says anything:
  // components answer a missing file with their own codes.
  std::string reason = ResultText(code);
  const std::string problem = FileProblem(file);
  if (!problem.empty()) reason = code == LX_E_CANNOT_OPEN ? reason + ": " + problem : problem;
  // Needs 11 bytes: "0x", eight digits and the terminator.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", code);
  return "lxview: " + file + ": " + reason + " (" + hex + ")";
}

std::string FailureLine(const std::string &file, const std::string &reason) {
  return "lxview: " + file + ": " + reason;
}

void ReportFailure(const std::string &file, uint32_t code) {
  std::fprintf(stderr, "%s\n", FailureLine(file, code).c_str());
}

void ReportFailure(const std::string &file, const std::string &reason) {
  std::fprintf(stderr, "%s\n", FailureLine(file, reason).c_str());
}

}  // namespace lxview
