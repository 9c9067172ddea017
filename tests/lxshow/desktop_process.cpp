/*
 * Runs a child program with its standard output on a pipe and reads that output line by line
 * against a deadline. ReadLine takes each line out of the buffer for good, and both WaitForStatus
 * and WaitForExit read through it. A line skipped by one is therefore gone for the other, but
 * stays in the transcript for failure messages.
 */
#include "desktop_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char **environ;

namespace desktop_test {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as no limit.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The pointers lead into args, which must outlive the result.
std::vector<char *> Argv(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

// "status loading=0 title=a b" gives loading "0" and title "a b"; another kind of line gives no
// fields.
Fields ParseStatus(const std::string &line) {
  Fields fields;
  const std::string prefix = "status ";
  if (line.rfind(prefix, 0) != 0) return fields;
  size_t at = prefix.size();
  while (at < line.size()) {
    const size_t eq = line.find('=', at);
    if (eq == std::string::npos) break;
    const std::string name = line.substr(at, eq - at);
    // A title may hold spaces and equals signs, so it takes the rest of the line and must come
    // last.
    if (name == "title") {
      fields[name] = line.substr(eq + 1);
      break;
    }
    size_t end = line.find(' ', eq + 1);
    if (end == std::string::npos) end = line.size();
    fields[name] = line.substr(eq + 1, end - eq - 1);
    at = end + 1;
  }
  return fields;
}

Process::~Process() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

bool Process::Start(const std::vector<std::string> &args) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<char *> argv = Argv(args);
  const int r = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, the reader would never see the end of the output.
  close(pipeFds[1]);
  out_ = pipeFds[0];
  if (r != 0) pid_ = -1;
  return r == 0;
}

bool Process::ReadLine(std::string *line, int boundMs) {
  // One deadline for the whole call, so output trickling in cannot extend it.
  const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
  for (;;) {
    const size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      *line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      transcript_ += *line + "\n";
      return true;
    }
    if (out_ < 0) return false;
    pollfd p = {out_, POLLIN, 0};
    const int ready = poll(&p, 1, MsLeft(deadline));
    if (ready <= 0) return false;  // the bound passed
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    // End of output or an error. An unfinished last line stays in the buffer and is not returned.
    if (n <= 0) {
      close(out_);
      out_ = -1;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

bool Process::WaitForStatus(const std::function<bool(const Fields &)> &accept, Fields *fields, int boundMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
  std::string line;
  while (ReadLine(&line, MsLeft(deadline))) {
    Fields f = ParseStatus(line);
    if (!f.empty() && accept(f)) {
      if (fields) *fields = f;
      return true;
    }
  }
  return false;
}

int Process::WaitForExit(int boundMs) {
  if (pid_ <= 0) return -1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
  std::string line;
  // Keeps emptying the pipe, since a child blocked on a full one could not exit.
  while (ReadLine(&line, MsLeft(deadline))) {
  }
  if (out_ >= 0) {  // still writing after the bound
    kill(pid_, SIGKILL);
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by a signal gives -1, as does one that never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunProgram(const std::vector<std::string> &args, int boundMs) {
  Process p;
  if (!p.Start(args)) return -1;
  return p.WaitForExit(boundMs);
}

}  // namespace desktop_test
