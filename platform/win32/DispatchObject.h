#pragma once
// An automation object over IDispatch: late binding by name, as a script engine would do it.
#include "ui/Automation.h"
#include "platform/win32/ComPtr.h"

namespace ui::win32 {

class DispatchObject : public AutomationObject {
 public:
  explicit DispatchObject(ComPtr<IDispatch> dispatch) : dispatch_(std::move(dispatch)) {}
  OleVariant Get(const String& name) override;
  void Put(const String& name, const OleVariant& value) override;
  OleVariant Call(const String& name, const std::vector<OleVariant>& args) override;
  bool Supports(OleInterface which) const override;

  // Not a new reference.
  IDispatch* Dispatch() const { return dispatch_.Get(); }

 private:
  DISPID Resolve(const String& name) const;
  // Invoke with args in natural order; raises EOleError naming `name` on failure.
  OleVariant Invoke(const String& name, WORD flags, const std::vector<OleVariant>& args,
                    bool propertyPut);

  ComPtr<IDispatch> dispatch_;
};

}  // namespace ui::win32
