#pragma once
// Raised by the settings code for a value outside its enumeration; names the argument.
#include <stdexcept>
#include <string>

namespace rr {

class ArgumentOutOfRange : public std::out_of_range {
 public:
  ArgumentOutOfRange(std::string paramName, long long actualValue);
  const std::string& paramName() const { return paramName_; }
  long long actualValue() const { return actualValue_; }

 private:
  std::string paramName_;
  long long actualValue_;
};

}  // namespace rr
