// Programs the desktop tests run: lxshow with its status lines read as
// they come, and one-shot tools (xdotool, lxview). Every wait is for a
// condition (a line, the end of output) with a bound, never a fixed time.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace desktop_test {

// The name=value fields of one lxshow status line; "title" holds the rest
// of the line.
using Fields = std::map<std::string, std::string>;
Fields ParseStatus(const std::string &line);

class Process {
 public:
  Process() = default;
  ~Process();  // kills a process still running
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  // Starts argv[0] (searched in PATH) with its standard output piped here.
  bool Start(const std::vector<std::string> &argv);
  // Reads status lines until one satisfies 'accept' (stored in *fields),
  // the output ends or boundMs pass.
  bool WaitForStatus(const std::function<bool(const Fields &)> &accept, Fields *fields, int boundMs);
  // Waits until the output ends, then for the exit; -1 (after a kill) when
  // that takes longer than boundMs.
  int WaitForExit(int boundMs);
  pid_t pid() const { return pid_; }
  // Every line read so far, for failure messages.
  const std::string &Transcript() const { return transcript_; }

 private:
  bool ReadLine(std::string *line, int boundMs);

  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::string transcript_;
};

// Runs a program to its end (bounded) and gives its exit status.
int RunProgram(const std::vector<std::string> &argv, int boundMs = 30000);

}  // namespace desktop_test
