#pragma once
// One property value of a designed form, as written in its .form file.
#include <initializer_list>
#include <utility>
#include <variant>

#include "ui/Colors.h"
#include "ui/Exception.h"

namespace ui {

struct DesignIdent {
  String name;
};

class DesignValue {
 public:
  DesignValue(std::int64_t i) : v_(i) {}
  DesignValue(String s) : v_(std::move(s)) {}
  DesignValue(DesignIdent id) : v_(std::move(id)) {}

  // Each raises EResourceError naming what was expected; the loader adds file and line.
  int AsInt() const;
  const String& AsString() const;
  const String& AsIdent() const;
  bool AsBool() const;
  TColor AsColor() const;
  bool IsIdent() const { return std::holds_alternative<DesignIdent>(v_); }

 private:
  std::variant<std::int64_t, String, DesignIdent> v_;
};

// A colour member: TColor is a plain integer, so it needs its own mark to read as a colour.
struct DesignColor {
  TColor* field;
};

// A designed property kept as it is in a member; the member's type picks how the value reads.
struct DesignField {
  const char* name;
  std::variant<int*, bool*, String*, DesignColor> field;
};

// Stores the value in the field named name; false when no field has that name.
bool SetDesignField(const String& name, const DesignValue& v,
                    std::initializer_list<DesignField> fields);

// The member of a named set a designed identifier stands for; what names the set in the error.
template <class E, std::size_t N>
E DesignChoice(const DesignValue& v, const std::pair<const char*, E> (&names)[N],
               const char* what) {
  const String& s = v.AsIdent();
  for (const auto& [n, e] : names)
    if (s == n) return e;
  throw EResourceError("unknown " + String(what) + " '" + s + "'");
}

}  // namespace ui
