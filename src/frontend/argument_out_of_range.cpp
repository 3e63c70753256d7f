/*
 * Builds an exception whose text includes the argument's name and value, both also kept as fields.
 */
#include "frontend/argument_out_of_range.h"

namespace rr {

// The base is initialised first, so the text is composed before paramName is moved from.
ArgumentOutOfRange::ArgumentOutOfRange(std::string paramName, long long actualValue)
    : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" + paramName +
                        "') Actual value was " + std::to_string(actualValue) + "."),
      paramName_(std::move(paramName)),
      actualValue_(actualValue) {}

}  // namespace rr
