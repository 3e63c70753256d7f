// The cross-promotion data file from the publisher's server: parsed, or one error.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "ads/cross_promotion_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    rr::CrossPromotionData::parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
  }
  return 0;
}
