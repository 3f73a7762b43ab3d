#pragma once

#include <stdexcept>
#include <string>

namespace Technic {

// The base library's exception: its text is what() gives.
class QxRuntimeError : public std::runtime_error {
 public:
  explicit QxRuntimeError(const std::string& strText) : std::runtime_error(strText) {}
};

}  // namespace Technic
