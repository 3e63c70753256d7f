// Child program of the store tests: writes k0, k1, ... into the store file at STORE_FILE,
// ints and strings in turn, and prints each key only after its write call has returned.
// The kill test kills it at a random moment and checks every printed key is in the file.
// --open-files N first lowers its limit of open files to N, as a device out of handles.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/store/sqlite_store.h"

int main(int argc, char** argv) {
  long openFiles = -1;
  if (argc > 2 && std::strcmp(argv[1], "--open-files") == 0) {
    openFiles = std::strtol(argv[2], nullptr, 10);
    argc -= 2;
    argv += 2;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: store_writer [--open-files N] STORE_FILE [COUNT]\n");
    return 2;
  }
  if (openFiles >= 0) {
    rlimit limit{static_cast<rlim_t>(openFiles), static_cast<rlim_t>(openFiles)};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 3;
  }
  const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000000;
  // A short wait at the end: the limit never passes in this program.
  rr::SqliteStore store(argv[1], std::chrono::milliseconds(openFiles >= 0 ? 100 : 2000));
  for (long i = 0; i < count; ++i) {
    const std::string key = "k" + std::to_string(i);
    // Same value rule as the test: even keys int 3i+1, odd keys string "value-i".
    if (i % 2 == 0)
      store.setInt(key, static_cast<int32_t>(3 * i + 1));
    else
      store.setString(key, "value-" + std::to_string(i));
    std::printf("%s\n", key.c_str());
    std::fflush(stdout);
  }
  return 0;
}
