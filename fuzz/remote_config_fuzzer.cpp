// A remote-configuration document as a server may send it: read, or refused as malformed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/remote_config_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rr::ConfigFetch f = rr::parseConfigDocument(std::string(reinterpret_cast<const char*>(data), size));
  if (f.outcome != rr::ConfigFetch::Outcome::Ok && f.outcome != rr::ConfigFetch::Outcome::Malformed) __builtin_trap();
  if (f.outcome == rr::ConfigFetch::Outcome::Malformed && (f.problem.empty() || !f.values.empty())) __builtin_trap();
  return 0;
}
