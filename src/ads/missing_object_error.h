#pragma once
// Thrown by a provider that finds an object it needs gone (a destroyed banner view, an
// ad already released). The manager's rectangle-banner calls catch it and log its text;
// every other failure reaches the caller.
#include <stdexcept>
#include <string>

namespace rr {

class MissingObjectError : public std::runtime_error {
 public:
  explicit MissingObjectError(const std::string& what);
};

}  // namespace rr
