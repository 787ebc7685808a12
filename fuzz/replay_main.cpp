// Replays inputs through a fuzz target without libFuzzer: each file named,
// and each file of each folder named (not descending, dot files skipped), in
// name order, so a normal build runs the corpus and every saved crash input.
//
//   replay PATH...                 an input that crashes fails the run
//   replay --expect-crash FILE...  each input must still crash: it runs in a
//                                  child process, and one that runs clean
//                                  fails the run, so a fixed fault is noticed
//                                  and its input moved among the regressions
//
// As in the fuzz runs (-malloc_limit_mb=512), a single allocation of more
// than 512 MB counts as a crash: no input of a few kilobytes needs one, and
// the machine might well grant it.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CB_REPLAY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CB_REPLAY_ASAN 1
#endif

#ifdef CB_REPLAY_ASAN
// The sanitizer's allocator keeps the limit; ASAN_OPTIONS applies on top.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=512:allocator_may_return_null=0"; }
#else
// Every operator new of the process (the libraries' too) comes here.
namespace {
constexpr size_t kAllocationLimit = size_t{512} << 20;
void* allocate(size_t size, size_t alignment) {
  if (size > kAllocationLimit) {
    std::fprintf(stderr, "replay: an allocation of %zu bytes, past the limit of %zu MB\n", size,
                 kAllocationLimit >> 20);
    std::abort();
  }
  if (size == 0) size = 1;
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace
void* operator new(size_t size) { return allocate(size, 0); }
void* operator new[](size_t size) { return allocate(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return allocate(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return allocate(size, static_cast<size_t>(a)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readInput(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void runOne(const fs::path& path) {
  std::vector<uint8_t> bytes = readInput(path);
  // An owned copy of exactly the input's size, as libFuzzer passes it, so a
  // read past the end is caught by the sanitizers.
  auto* data = new uint8_t[bytes.size() ? bytes.size() : 1];
  std::copy(bytes.begin(), bytes.end(), data);
  LLVMFuzzerTestOneInput(data, bytes.size());
  delete[] data;
}

// The child's verdict: true when it died (a signal or a failing exit).
bool crashes(const fs::path& path) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return false;
  }
  if (child == 0) {
    runOne(path);
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

int main(int argc, char** argv) {
  bool expectCrash = false;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--expect-crash") == 0) {
      expectCrash = true;
      continue;
    }
    const fs::path path(argv[i]);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : fs::directory_iterator(path))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::is_regular_file(path, ec)) {
      inputs.push_back(path);
    } else {
      std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", argv[i]);
      return 2;
    }
  }
  int failed = 0;
  for (const fs::path& input : inputs) {
    if (!expectCrash) {
      std::fprintf(stderr, "replay: %s\n", input.c_str());
      runOne(input);
    } else if (crashes(input)) {
      std::fprintf(stderr, "replay: %s still crashes, as expected until it is fixed\n", input.c_str());
    } else {
      std::fprintf(stderr,
                   "replay: %s no longer crashes: move it up out of unfixed/ so that it stays a regression input\n",
                   input.c_str());
      ++failed;
    }
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return failed ? 1 : 0;
}
