#pragma once
// Late-bound automation: tagged values and objects reached by property name.
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "ui/Types.h"

namespace ui {

class AutomationObject;

struct OleNull {
  bool operator==(const OleNull&) const = default;
};
using OleBytes = std::vector<std::uint8_t>;

// The tagged value in which everything read from a page arrives. An object reference is
// released when the variant is cleared or goes out of scope.
class OleVariant {
 public:
  OleVariant() = default;
  OleVariant(OleNull) : value_(OleNull{}) {}
  OleVariant(bool b) : value_(b) {}
  OleVariant(int i) : value_(std::int64_t(i)) {}
  OleVariant(std::int64_t i) : value_(i) {}
  OleVariant(double d) : value_(d) {}
  OleVariant(const char* s) : value_(String(s)) {}
  OleVariant(String s) : value_(std::move(s)) {}
  OleVariant(OleBytes b) : value_(std::move(b)) {}
  OleVariant(std::shared_ptr<AutomationObject> o) : value_(std::move(o)) {}

  static OleVariant Null() { return OleVariant(OleNull{}); }

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsNull() const { return std::holds_alternative<OleNull>(value_); }
  bool IsString() const { return std::holds_alternative<String>(value_); }
  bool IsBytes() const { return std::holds_alternative<OleBytes>(value_); }
  // True for an object reference that is not null.
  bool IsObject() const;
  // Empty, null or a null object reference: what callers treat as "no object".
  bool IsNothing() const { return !IsObject() && (IsEmpty() || IsNull() || HoldsObjectSlot()); }

  std::shared_ptr<AutomationObject> Object() const;
  const OleBytes* Bytes() const { return std::get_if<OleBytes>(&value_); }
  // Typed reads: nullopt when the variant holds another type.
  std::optional<bool> AsBool() const;
  std::optional<std::int64_t> AsInt() const;
  // Whole numbers too, converted.
  std::optional<double> AsDouble() const;
  // Text form: strings as they are, numbers and booleans printed, empty and null as "".
  // An object has no text form and raises EOleError.
  String ToString() const;
  void Clear() { value_ = std::monostate{}; }

  // Property access by name on the object this variant holds; raises EOleError when the
  // variant holds no object, the name is not resolved or the call fails.
  OleVariant Get(const String& name) const;
  void Put(const String& name, const OleVariant& value) const;

  bool operator==(const OleVariant& o) const = default;

 private:
  bool HoldsObjectSlot() const {
    return std::holds_alternative<std::shared_ptr<AutomationObject>>(value_);
  }
  std::variant<std::monostate, OleNull, bool, std::int64_t, double, String, OleBytes,
               std::shared_ptr<AutomationObject>>
      value_;
};

// Interfaces an automation object may answer a query for.
enum class OleInterface { HtmlDocument, InPlaceActiveObject };

// An object of a page or of the browser control, reached by name.
class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  // Each raises EOleError when the name is not resolved or the call fails.
  virtual OleVariant Get(const String& name) = 0;
  virtual void Put(const String& name, const OleVariant& value) = 0;
  virtual OleVariant Call(const String& name, const std::vector<OleVariant>& args) = 0;
  // QueryInterface: whether this object offers the interface.
  virtual bool Supports(OleInterface which) const = 0;
};

}  // namespace ui
