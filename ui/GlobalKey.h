#pragma once
// A key taken from the whole desktop while this object holds it: its handler runs whichever
// program has the keyboard. Released on Release() or destruction.
#include <cstdint>
#include <functional>

namespace ui {

class TGlobalKey {
 public:
  TGlobalKey() = default;
  TGlobalKey(const TGlobalKey&) = delete;
  TGlobalKey& operator=(const TGlobalKey&) = delete;
  ~TGlobalKey() { Release(); }

  // modifiers: MOD_ bits of ui/Messages.h; virtualKey: a VK_ number or an upper-case letter.
  // False when the key cannot be taken (another program holds it, or the desktop has no such
  // thing): nothing else changes. A key already held is kept.
  bool Take(std::uint32_t modifiers, std::uint32_t virtualKey, std::function<void()> handler);
  void Release();
  bool Taken() const { return id_ != 0; }

 private:
  int id_ = 0;
};

}  // namespace ui
