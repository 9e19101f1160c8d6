#include "text/stop.h"

#include <utility>

namespace tovrin {

void stop(std::string message, int status) { throw Stop{std::move(message), status}; }

std::string internal_error_message(const std::exception& e) {
  return std::string(" TOVRIN STOPPED ON AN INTERNAL ERROR: ") + e.what();
}

}  // namespace tovrin
