// Captured runs with posix_spawn: a working folder and two output files for the child.
#include "platform/testing/captured_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

// Starts a child process with its output and error sent to files, waits for it to end, then reads
// the files back. With files instead of pipes, the child cannot stall on a full pipe while the
// parent waits. A failed start or wait returns the untouched CapturedRun with its preset exit
// code.
extern char** environ;

namespace testing_support {

namespace {

std::string read_all(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace

CapturedRun run_captured(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& working_folder, const std::string& capture_folder) {
  CapturedRun run;
  const std::string out = capture_folder + "/stdout.txt", err = capture_folder + "/stderr.txt";
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order added, so it opens the output files after
  // changing folder; an absolute capture_folder names the same files on both sides.
  posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return run;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return run;
  // An exit with 3 gives 3; a child killed by signal 9 gives 137.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_all(out);
  run.err = read_all(err);
  return run;
}

}  // namespace testing_support
