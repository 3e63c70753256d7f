/*
 * Passes the text on to std::runtime_error, whose what() returns it.
 */
#include "ads/missing_object_error.h"

namespace rr {

MissingObjectError::MissingObjectError(const std::string& what) : std::runtime_error(what) {}

}  // namespace rr
