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
  // "TranslateAccelerator" on an object that offers IOleInPlaceActiveObject calls that
  // interface's method (not reachable by name) with the message given as the arguments
  // hwnd, message, wParam, lParam, time, ptX, ptY (missing trailing ones are 0); the result
  // is true when the object translated the message. "execScript" with JavaScript on a window
  // that has none runs the code through the window's "eval".
  OleVariant Call(const String& name, const std::vector<OleVariant>& args) override;
  bool Supports(OleInterface which) const override;

  // Not a new reference.
  IDispatch* Dispatch() const { return dispatch_.Get(); }

 private:
  DISPID Resolve(const String& name) const;
  bool Knows(const String& name) const;
  bool TranslateAccelerator(const std::vector<OleVariant>& args, bool& translated) const;
  // Invoke with args in natural order; raises EOleError naming `name` on failure.
  OleVariant Invoke(const String& name, WORD flags, const std::vector<OleVariant>& args,
                    bool propertyPut);

  ComPtr<IDispatch> dispatch_;
};

}  // namespace ui::win32
