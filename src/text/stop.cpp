#include "text/stop.h"

#include <utility>

namespace tovrin {

void stop(std::string message, int status) { throw Stop{std::move(message), status}; }

}  // namespace tovrin
