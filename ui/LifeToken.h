#pragma once
// Nested message loops run handlers that may destroy the object whose operation started the
// loop. Such an operation watches its owner's token and, once the loop returns, touches
// nothing of the owner if the token has expired.
#include <memory>

namespace ui {

class LifeToken {
 public:
  LifeToken() = default;
  // Not copied with its owner: a copy is a different life.
  LifeToken(const LifeToken&) : LifeToken() {}
  LifeToken& operator=(const LifeToken&) { return *this; }

  std::weak_ptr<const int> Watch() const { return token_; }

 private:
  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace ui
