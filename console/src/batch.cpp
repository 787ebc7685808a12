#include "batch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace cadconsole {

namespace {

struct Job {
  pid_t pid = 0;
  std::FILE* out = nullptr;
  std::FILE* err = nullptr;
  bool done = false;
  bool ok = false;
  std::string startError;
};

std::FILE* scratchFile() {
  std::FILE* f = std::tmpfile();
  // Only the child it is meant for gets it, as its stdout or stderr.
  if (f) fcntl(fileno(f), F_SETFD, FD_CLOEXEC);
  return f;
}

void start(Job& job, const BatchRun& batch, const std::string& drawing) {
  job.out = scratchFile();
  job.err = scratchFile();
  if (!job.out || !job.err) {
    job.startError = std::string("no scratch file for its output: ") + std::strerror(errno);
    job.done = true;
    return;
  }
  std::vector<std::string> args{"cadconsole"};
  args.insert(args.end(), batch.childArgs.begin(), batch.childArgs.end());
  args.push_back("--");
  args.push_back(drawing);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(job.out), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(job.err), STDERR_FILENO);
  int rc = posix_spawn(&job.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    job.startError = std::string("cannot start cadconsole: ") + std::strerror(rc);
    job.done = true;
  }
}

void copy(std::FILE* from, std::FILE* to) {
  std::rewind(from);
  char buffer[8192];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, from)) > 0) std::fwrite(buffer, 1, n, to);
}

// A drawing's transcript after a line naming it; its messages name it too.
void print(Job& job, const std::string& drawing) {
  std::printf("== %s\n", drawing.c_str());
  if (job.out) copy(job.out, stdout);
  std::fflush(stdout);
  const std::string prefix = "cadconsole: ";
  if (job.err) {
    std::rewind(job.err);
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t n;
    while ((n = getline(&line, &capacity, job.err)) > 0) {
      std::string text(line, static_cast<size_t>(n));
      const std::string named = prefix + drawing + ": ";
      if (text.compare(0, prefix.size(), prefix) == 0 && text.compare(0, named.size(), named) != 0)
        text.insert(prefix.size(), drawing + ": ");
      std::fputs(text.c_str(), stderr);
    }
    std::free(line);
  }
  if (!job.startError.empty()) std::fprintf(stderr, "cadconsole: %s: %s\n", drawing.c_str(), job.startError.c_str());
  std::fflush(stderr);
  if (job.out) std::fclose(job.out);
  if (job.err) std::fclose(job.err);
  job.out = job.err = nullptr;
}

}  // namespace

int runBatch(const BatchRun& batch) {
  const size_t count = batch.drawings.size();
  std::vector<Job> jobs(count);
  size_t next = 0, printed = 0, running = 0;
  const size_t most = batch.jobs < 1 ? 1 : static_cast<size_t>(batch.jobs);
  std::fflush(stdout);
  while (printed < count) {
    while (running < most && next < count) {
      start(jobs[next], batch, batch.drawings[next]);
      if (!jobs[next].done) ++running;
      ++next;
    }
    if (running > 0) {
      int status = 0;
      pid_t pid = waitpid(-1, &status, 0);
      if (pid < 0 && errno == EINTR) continue;
      if (pid < 0) break;
      for (auto& job : jobs) {
        if (job.pid != pid || job.done) continue;
        job.done = true;
        job.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (WIFSIGNALED(status)) job.startError = std::string("ended by signal ") + strsignal(WTERMSIG(status));
        --running;
      }
    }
    while (printed < count && jobs[printed].done) {
      print(jobs[printed], batch.drawings[printed]);
      ++printed;
    }
  }
  size_t failed = 0;
  std::string names;
  for (size_t i = 0; i < count; ++i) {
    if (jobs[i].ok) continue;
    ++failed;
    names += (names.empty() ? "" : ", ") + batch.drawings[i];
  }
  std::printf("%zu drawings: %zu done, %zu failed%s\n", count, count - failed, failed,
              failed ? (" (" + names + ")").c_str() : "");
  std::fflush(stdout);
  return failed ? 1 : 0;
}

}  // namespace cadconsole
