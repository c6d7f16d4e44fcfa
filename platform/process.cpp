// Process start with posix_spawn and waiting with waitpid.
#include "process.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "paths.h"

namespace platform {
namespace {

std::optional<int> wait_for(ProcessId process) {
  if (process <= 0) return std::nullopt;  // 0 and -1 would wait for any child
  int status = 0;
  // A signal handled during the wait interrupts waitpid with EINTR while the child still runs, so
  // the wait resumes; other errors, such as no such child, give nothing.
  while (waitpid(process, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Signal 9 gives 137, the shell's convention; a program that itself exits with 137 looks the
  // same.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

}  // namespace

std::optional<ProcessId> start_process(std::string_view program,
                                       const std::vector<std::string>& arguments, StartMode mode,
                                       std::string* error) {
  std::string path = to_native_separators(program);
  std::vector<char*> argv;
  argv.push_back(path.data());
  // `argv` holds pointers into `path` and `arguments`, so neither may change before the spawn
  // call. The cast only fits the parameter type; the strings are not written to.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (mode == StartMode::detached) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t process = 0;
  // Tested after the separators are converted, so "bin\tool" counts as a path and is not looked up
  // on PATH.
  bool searched = path.find('/') == std::string::npos;
  int result =
      searched ? posix_spawnp(&process, path.c_str(), nullptr, &attributes, argv.data(), environ)
               : posix_spawn(&process, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // The spawn calls return the error number itself, so the message is made from `result` and not
  // from errno.
  if (result != 0) {
    if (error != nullptr) *error = path + ": " + std::generic_category().message(result);
    return std::nullopt;
  }
  if (mode == StartMode::detached) {
    try {
      // The thread takes the process id by value because it outlives this call.
      std::thread([process] { wait_for(process); }).detach();
    } catch (const std::system_error&) {
      // no thread to reap it: it stays a zombie until this program ends, and runs all the same
    }
  }
  return process;
}

std::optional<int> wait_process(ProcessId process) {
  return wait_for(process);
}

}  // namespace platform
