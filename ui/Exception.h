#pragma once
#include <stdexcept>

#include "ui/Types.h"

namespace ui {

// The library's error class; its message is what the user sees in the standard error box.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const String& message) : std::runtime_error(message) {}
  String Message() const { return what(); }
};

// Ends the handling of the current event without a message: raised where the user has been
// told already. The event dispatch and the backends' guards let it pass silently.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

// Raised by access to page objects by name, and by a page's answer that carries an error.
class EOleError : public Exception {
 public:
  using Exception::Exception;
};

// Raised when a designed form or a resource cannot be loaded.
class EResourceError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace ui
