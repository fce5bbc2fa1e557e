#pragma once
#include <vector>

#include "ui/Types.h"

namespace ui {

class TObject {
 public:
  virtual ~TObject() = default;
};

// Owns the components created with it as owner and frees them, newest first, when it goes.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  String Name;
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int i) const { return components_[std::size_t(i)]; }
  TComponent* FindComponent(const String& name) const;

  // Marks this component and everything it owns as being destroyed.
  void Destroying();
  bool IsDestroying() const { return destroying_; }

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
};

}  // namespace ui
