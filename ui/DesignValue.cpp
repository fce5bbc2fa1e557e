#include "ui/DesignValue.h"

#include <limits>

namespace ui {

int DesignValue::AsInt() const {
  const auto* i = std::get_if<std::int64_t>(&v_);
  if (!i) throw EResourceError("expected a whole number");
  // Numbers are held in 64 bits, so with a 32-bit int 3000000000 is a valid value that fails only
  // here.
  if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
    throw EResourceError("number out of range");
  return int(*i);
}

const String& DesignValue::AsString() const {
  const auto* s = std::get_if<String>(&v_);
  if (!s) throw EResourceError("expected a quoted text");
  return *s;
}

const String& DesignValue::AsIdent() const {
  const auto* id = std::get_if<DesignIdent>(&v_);
  if (!id) throw EResourceError("expected a name");
  return id->name;
}

bool DesignValue::AsBool() const {
  const String& id = AsIdent();
  if (id == "true") return true;
  if (id == "false") return false;
  throw EResourceError("expected true or false");
}

TColor DesignValue::AsColor() const {
  if (const auto* i = std::get_if<std::int64_t>(&v_)) return TColor(*i);
  TColor c;
  if (!IdentToColor(AsIdent(), c)) throw EResourceError("unknown colour '" + AsIdent() + "'");
  return c;
}

bool SetDesignField(const String& name, const DesignValue& v,
                    std::initializer_list<DesignField> fields) {
  for (const DesignField& f : fields) {
    if (name != f.name) continue;
    struct Store {
      const DesignValue& v;
      void operator()(int* p) const { *p = v.AsInt(); }
      void operator()(bool* p) const { *p = v.AsBool(); }
      void operator()(String* p) const { *p = v.AsString(); }
      void operator()(DesignColor c) const { *c.field = v.AsColor(); }
    };
    std::visit(Store{v}, f.field);
    return true;
  }
  return false;
}

}  // namespace ui
