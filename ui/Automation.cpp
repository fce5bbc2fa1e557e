/*
 * Wraps a variant whose typed reads probe for one alternative and report a mismatch as nullopt or
 * a null pointer instead of throwing. Text conversion visits every alternative. Property access by
 * name first fetches the held object through Object(), then forwards to it, so errors start here
 * only when an object is missing or is asked for as text.
 */
#include "ui/Automation.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "ui/Exception.h"

namespace ui {
namespace {

// What a stream in the classic locale prints (%g), without linking the stream library into the
// Windows executable. GTK switches to the user's locale, whose decimal point may be a comma.
String DoubleText(double d) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%g", d);
  // snprintf returns the length it wanted, or a negative value on failure. Capping at 31 keeps the
  // loop inside the written text, and failure yields "".
  const std::size_t length = n > 0 ? std::min(std::size_t(n), sizeof buffer - 1) : 0;
  const char* point = std::localeconv()->decimal_point;
  const std::size_t pointLength = point ? std::strlen(point) : 0;
  String text;
  for (std::size_t i = 0; i < length;) {
    // With a comma locale "1,5" becomes "1.5". The separator may span several bytes, so it is
    // matched and skipped whole.
    if (pointLength && std::strncmp(buffer + i, point, pointLength) == 0) {
      text += '.';
      i += pointLength;
    } else {
      text += buffer[i++];
    }
  }
  return text;
}

}  // namespace

bool OleVariant::IsObject() const {
  const auto* o = std::get_if<std::shared_ptr<AutomationObject>>(&value_);
  // The alternative can be present yet hold a null pointer, so both tests are needed.
  return o && *o;
}

std::shared_ptr<AutomationObject> OleVariant::Object() const {
  const auto* o = std::get_if<std::shared_ptr<AutomationObject>>(&value_);
  return o ? *o : nullptr;
}

std::optional<bool> OleVariant::AsBool() const {
  if (const auto* b = std::get_if<bool>(&value_)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> OleVariant::AsInt() const {
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i;
  return std::nullopt;
}

std::optional<double> OleVariant::AsDouble() const {
  if (const auto* d = std::get_if<double>(&value_)) return *d;
  // Integers beyond 2^53 in magnitude may be rounded here.
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return double(*i);
  return std::nullopt;
}

String OleVariant::ToString() const {
  struct Visitor {
    String operator()(std::monostate) const { return {}; }
    String operator()(OleNull) const { return {}; }
    String operator()(bool b) const { return b ? "True" : "False"; }
    String operator()(std::int64_t i) const { return std::to_string(i); }
    String operator()(double d) const { return DoubleText(d); }
    String operator()(const String& s) const { return s; }
    // Bytes are copied one for one, zeros included, with no decoding.
    String operator()(const OleBytes& b) const { return String(b.begin(), b.end()); }
    String operator()(const std::shared_ptr<AutomationObject>& o) const {
      if (!o) return {};
      throw EOleError("页面给出的是一个对象，无法当作文字使用。");
    }
  };
  return std::visit(Visitor{}, value_);
}

OleVariant OleVariant::Get(const String& name) const {
  // This local shared_ptr keeps the object alive during the call, even if the variant is cleared
  // meanwhile.
  const auto o = Object();
  if (!o) throw EOleError("无法读取“" + name + "”：这里没有页面对象。");
  return o->Get(name);
}

void OleVariant::Put(const String& name, const OleVariant& value) const {
  const auto o = Object();
  if (!o) throw EOleError("无法写入“" + name + "”：这里没有页面对象。");
  o->Put(name, value);
}

}  // namespace ui
