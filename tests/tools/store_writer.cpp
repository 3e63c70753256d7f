// Child program of the store kill test: writes k0, k1, ... into the store file at argv[1],
// ints and strings in turn, and prints each key only after its write call has returned.
// The parent kills it at a random moment and checks every printed key is in the file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/store.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: store_writer STORE_FILE [COUNT]\n");
    return 2;
  }
  const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000000;
  auto store = rr::openSqliteStore(argv[1]);
  for (long i = 0; i < count; ++i) {
    const std::string key = "k" + std::to_string(i);
    // Same value rule as the test: even keys int 3i+1, odd keys string "value-i".
    if (i % 2 == 0)
      store->setInt(key, static_cast<int32_t>(3 * i + 1));
    else
      store->setString(key, "value-" + std::to_string(i));
    std::printf("%s\n", key.c_str());
    std::fflush(stdout);
  }
  return 0;
}
