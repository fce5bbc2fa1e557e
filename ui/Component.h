#pragma once
#include <any>
#include <vector>

#include "ui/DesignValue.h"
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

  // Designed-form loading: false when this class has no such property or event.
  virtual bool SetDesignProperty(const String& /*name*/, const DesignValue& /*value*/) {
    return false;
  }
  virtual bool SetDesignEvent(const String& /*name*/, const std::any& /*handler*/) { return false; }
  // A component declared inside this one that is not a control (a menu item in its menu);
  // false when this one takes none.
  virtual bool InsertDesignChild(TComponent* /*child*/) { return false; }
  // After the whole form was loaded: references to other components by name resolve here.
  virtual void Loaded() {}

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
};

}  // namespace ui
