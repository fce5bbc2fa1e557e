#pragma once
// One property value of a designed form, as written in its .form file.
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

}  // namespace ui
