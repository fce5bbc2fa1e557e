#pragma once
// Designed forms: a window's controls, their settings and event bindings are data in a .form
// file built into the executable, read when the window is created.
#include <any>
#include <functional>
#include <map>
#include <memory>

#include "ui/Control.h"

namespace ui {

class TForm;

// Maps handler names to a form's methods and component names to its fields. A window's own
// form fills it from what its .form file binds (cmake/FormBindings.cmake); tests and tools that
// load text fill it by hand.
class Publisher {
 public:
  template <class C, class... Args>
  void Handler(const String& name, void (C::*method)(Args...)) {
    C* self = static_cast<C*>(form_);
    handlers_[name] = std::function<void(Args...)>(
        [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); });
  }
  template <class T>
  void Field(const String& name, T*& field) {
    fields_.push_back({name, [&field](TComponent* c) {
                         field = dynamic_cast<T*>(c);
                         return field != nullptr;
                       }});
  }

  explicit Publisher(TComponent* form) : form_(form) {}
  // The published handler of that name, or nullptr.
  const std::any* FindHandler(const String& name) const {
    const auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
  }
  // Binds the declared fields; the name of the first that does not fit, or "" when all do.
  String BindFields(TComponent& form) const {
    for (const auto& f : fields_)
      if (!f.bind(form.FindComponent(f.name))) return f.name;
    return {};
  }

 private:
  struct FieldBinding {
    String name;
    std::function<bool(TComponent*)> bind;
  };
  TComponent* form_;
  std::map<String, std::any> handlers_;
  std::vector<FieldBinding> fields_;
};

// Makes a control, or a component that is not a control (menus, notification-area icons).
using ControlFactory = std::function<TComponent*(TComponent* owner)>;

// Registers a component class under its class name so designed forms can place it.
void RegisterControlClass(const String& className, ControlFactory factory);
template <class T>
void RegisterControlClass(const String& className) {
  RegisterControlClass(className, [](TComponent* owner) { return new T(owner); });
}

// Loads the designed form `resourceName` into form, whose class is formClass. Raises
// EResourceError "<resource>:<line>: <what is wrong>" when the form data does not fit.
void LoadForm(TForm& form, const String& formClass, const String& resourceName,
              const std::function<void(Publisher&)>& publish);
// The same from text, for tests and tools.
void LoadFormText(TForm& form, const String& formClass, const String& text, const String& fileName,
                  const std::function<void(Publisher&)>& publish);

// Loads a window's own designed form, Design being what the build made of its .form file
// (ui::designed::<Name>Design from "designed/<Name>.h"): the file, the class, the bindings.
template <class Design, class Window>
void LoadDesignedForm(Window& window) {
  LoadForm(window, Design::kClass, Design::kResource,
           [&window](Publisher& p) { Design::Bind(window, p); });
}

}  // namespace ui
