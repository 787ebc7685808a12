#pragma once
// What the fuzz targets share: the input as text, a scratch file for readers
// that take a path, and a failed check that stops the run as a crash does.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "sim/win32.h"

namespace cbfuzz {

inline std::string_view bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Text reaches the platform as UTF-8 from files and the console; invalid
// sequences become replacement characters there too.
inline std::wstring text(const uint8_t* data, size_t size) { return sim::win32::fromUtf8(bytes(data, size)); }

// A property of the code under test that does not hold: printed, then
// aborted, so libFuzzer keeps the input and a replay fails.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}
inline void check(bool ok, const std::string& what) {
  if (!ok) fail(what);
}

// Whether to pass over inputs of faults that were handed on and are not
// fixed yet: in the libFuzzer programs, so that fuzzing goes on finding
// others, unless CB_FUZZ_KEEP_KNOWN_FAULTS is set (to minimise such an input);
// never in the replay, which keeps showing them.
inline bool skipKnownFaults() {
#ifdef CB_FUZZ_SKIP_KNOWN_FAULTS
  static const bool skip = std::getenv("CB_FUZZ_KEEP_KNOWN_FAULTS") == nullptr;
  return skip;
#else
  return false;
#endif
}

// A file of this process's own in the temporary folder, removed when the
// process ends; readers that take a host path read the input from it.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& suffix) {
    const char* tmp = std::getenv("TMPDIR");
    mPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/cb-fuzz-" + std::to_string(::getpid()) + "-" + suffix;
  }
  ~ScratchFile() { std::remove(mPath.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& path() const { return mPath; }
  void write(std::string_view bytes) const {
    std::ofstream out(mPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string mPath;
};

}  // namespace cbfuzz
