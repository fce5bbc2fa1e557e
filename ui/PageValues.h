#pragma once
// Values crossing to and from a page's script engine as JSON text. Arguments are written here;
// the page's answer is read here, with bounded nesting and size, invalid UTF-8 replaced, and
// object ids checked, whatever the page (or a broken engine) hands back.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "ui/Automation.h"
#include "ui/Utf8.h"

namespace ui {

// A JSON string literal holding text (made valid UTF-8 first).
String JsonString(std::string_view text);

// The id a page object has on the page the argument goes to; nothing for any other object.
using PageObjectId = std::function<std::optional<std::int32_t>(const AutomationObject&)>;

// One argument as the page script's dec() reads it: ["u"], ["n",null], ["s","…"], ["b",true],
// ["d",1.5] or ["o",id]. Bytes, non-finite numbers and objects of other pages go as null.
String EncodeArgument(const OleVariant& value, const PageObjectId& idOf);

struct PageReply {
  enum class Kind {
    Undefined,
    Null,
    String,
    Number,
    Boolean,
    Object,
    Stale,        // the object's page is gone
    UnknownName,  // the name did not resolve
    Error,        // the page raised an error; text holds its message
    Invalid,      // not an answer this client understands
  };
  Kind kind = Kind::Invalid;
  String text;
  double number = 0;  // NaN for a number JSON cannot write (NaN, ±Infinity)
  bool boolean = false;
  std::int32_t id = 0;  // an object's id: always positive
  String objectKind;    // an object's kind: "hdoc", "doc", "win" or "obj"
  String token;         // the page registry's token
};

// Larger answers are refused rather than copied around; nesting deeper than this is refused.
constexpr std::size_t kMaxPageReplyBytes = std::size_t(16) << 20;
constexpr int kMaxPageReplyDepth = 64;

// Reads the page script's answer: one JSON object with the member "k" naming the kind and the
// members of that kind ("s", "d", "b", "id", "kind", "t", "e"); other members are ignored.
PageReply ParsePageReply(std::string_view json);

}  // namespace ui
