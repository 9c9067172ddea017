// Failures in words for the one line lxview prints on standard error:
// "lxview: FILE: REASON (0xCODE)".
#pragma once

#include <cstdint>
#include <string>

namespace lxview {

// What a result code of the component means, in words.
std::string ResultText(uint32_t code);

// Why a file the user named cannot be read, when the file system can
// tell ("no such file", "is a folder", "not readable"); empty when the
// file is there and readable.
std::string FileProblem(const std::string &path);

// The line ReportFailure prints, without its end of line.
std::string FailureLine(const std::string &file, uint32_t code);
std::string FailureLine(const std::string &file, const std::string &reason);

// Prints "lxview: FILE: REASON (0xCODE)" on standard error. When the file
// system has a reason ("no such file", "is a folder") it is the reason,
// after the code's words for 0x80000003 ("the file cannot be opened: no
// such file").
void ReportFailure(const std::string &file, uint32_t code);
// Prints "lxview: FILE: REASON" on standard error.
void ReportFailure(const std::string &file, const std::string &reason);

}  // namespace lxview
