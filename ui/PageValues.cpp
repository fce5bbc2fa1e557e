// A page is not trusted to answer in the shape its script was written to give: a hostile page
// cannot reach the client's script world, but a broken engine, a page's huge strings and
// lone surrogates can still arrive. So the answer is read with a strict JSON reader that
// copies only the members it knows and skips the rest within a nesting bound.
#include "ui/PageValues.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace ui {

namespace {

void AppendCodePoint(String& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// A member of the answer as far as this client reads it.
struct Scalar {
  enum class Type { None, String, Number, Null, Boolean, Other } type = Type::None;
  String s;
  double d = 0;
  bool b = false;
};

// ASCII copied as it is inside a JSON string.
constexpr AsciiSet kPlainInString = [] {
  AsciiSet t{};
  for (int c = 0x20; c < 0x80; ++c) t[std::size_t(c)] = c != '"' && c != '\\';
  return t;
}();

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  bool AtEnd() const { return i_ == s_.size(); }
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool Eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }

  // A string literal, as valid UTF-8.
  std::optional<String> Text() {
    if (!Eat('"')) return std::nullopt;
    String out;
    while (i_ < s_.size()) {
      // Text that needs no change goes over in one piece: a page's title can be megabytes
      // long, and one append per character held the UI for most of a second.
      const std::size_t from = i_;
      i_ = ValidUtf8Run(s_, i_, kPlainInString);
      out.append(s_.substr(from, i_ - from));
      if (i_ == s_.size()) break;
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return out;
      }
      if (c < 0x20) return std::nullopt;
      if (c == '\\') {
        if (!Escape(out)) return std::nullopt;
        continue;
      }
      std::size_t bad = 0;
      Utf8Sequence(s_, i_, bad);
      out += kUtf8Replacement;
      i_ += bad;
    }
    return std::nullopt;
  }

  std::optional<double> Number() {
    const std::size_t start = i_;
    Eat('-');
    if (Eat('0')) {
    } else if (!Digits()) {
      return std::nullopt;
    }
    if (Eat('.') && !Digits()) return std::nullopt;
    if (Eat('e') || Eat('E')) {
      if (!Eat('+')) Eat('-');
      if (!Digits()) return std::nullopt;
    }
    double d = 0;
    const char* first = s_.data() + start;
    const auto [end, error] = std::from_chars(first, s_.data() + i_, d);
    if (error != std::errc() || end != s_.data() + i_) return std::nullopt;
    return d;
  }

  // Any value, read as a scalar where it is one; objects and arrays are skipped.
  bool Value(Scalar& v, int depth) {
    if (depth > kMaxPageReplyDepth || i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '"') {
      auto t = Text();
      if (!t) return false;
      v.type = Scalar::Type::String;
      v.s = std::move(*t);
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      const auto d = Number();
      if (!d) return false;
      v.type = Scalar::Type::Number;
      v.d = *d;
      return true;
    }
    if (Word("null")) {
      v.type = Scalar::Type::Null;
      return true;
    }
    for (const bool b : {true, false}) {
      if (Word(b ? "true" : "false")) {
        v.type = Scalar::Type::Boolean;
        v.b = b;
        return true;
      }
    }
    v.type = Scalar::Type::Other;
    if (Eat('[')) {
      Space();
      if (Eat(']')) return true;
      for (;;) {
        Scalar skipped;
        Space();
        if (!Value(skipped, depth + 1)) return false;
        Space();
        if (Eat(']')) return true;
        if (!Eat(',')) return false;
      }
    }
    if (Eat('{')) {
      return Members(depth + 1, [](const String&, Scalar&&) {});
    }
    return false;
  }

  // The members of an object whose '{' was read; each goes to take.
  template <typename Take>
  bool Members(int depth, Take take) {
    Space();
    if (Eat('}')) return true;
    for (;;) {
      Space();
      auto key = Text();
      if (!key) return false;
      Space();
      if (!Eat(':')) return false;
      Space();
      Scalar v;
      if (!Value(v, depth)) return false;
      take(*key, std::move(v));
      Space();
      if (Eat('}')) return true;
      if (!Eat(',')) return false;
    }
  }

 private:
  bool Digits() {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }

  std::optional<std::uint32_t> Hex4() {
    if (s_.size() - i_ < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= std::uint32_t(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= std::uint32_t(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= std::uint32_t(c - 'A' + 10);
      else
        return std::nullopt;
    }
    return v;
  }

  bool Escape(String& out) {
    ++i_;  // the backslash
    if (i_ >= s_.size()) return false;
    const char c = s_[i_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    const auto unit = Hex4();
    if (!unit) return false;
    if (*unit >= 0xD800 && *unit <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
      const std::size_t back = i_;
      i_ += 2;
      const auto low = Hex4();
      if (!low) return false;
      if (*low >= 0xDC00 && *low <= 0xDFFF) {
        AppendCodePoint(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        return true;
      }
      i_ = back;  // a lone high surrogate; the next escape stands on its own
    }
    if (*unit >= 0xD800 && *unit <= 0xDFFF)
      out += kUtf8Replacement;
    else
      AppendCodePoint(out, *unit);
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

PageReply Invalid() {
  return PageReply{};
}

}  // namespace

String JsonString(std::string_view text) {
  const String valid = ValidUtf8(text);
  String out = "\"";
  for (const char ch : valid) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

String EncodeArgument(const OleVariant& value, const PageObjectId& idOf) {
  if (value.IsEmpty()) return "[\"u\"]";
  if (value.IsNull() || value.IsBytes()) return "[\"n\",null]";
  if (value.IsString()) return "[\"s\"," + JsonString(value.ToString()) + "]";
  if (value.IsObject()) {
    // value_or rather than *id: GCC's -Os flow analysis sees the optional's payload as unset.
    const std::int32_t id = idOf ? idOf(*value.Object()).value_or(0) : 0;
    return id > 0 ? "[\"o\"," + std::to_string(id) + "]" : "[\"n\",null]";
  }
  if (value.IsNothing()) return "[\"n\",null]";
  if (const auto b = value.AsBool()) return *b ? "[\"b\",true]" : "[\"b\",false]";
  char buf[40];
  std::to_chars_result written{};
  if (const auto i = value.AsInt()) {
    written = std::to_chars(buf, buf + sizeof buf, *i);
  } else {
    const double d = value.AsDouble().value_or(0.0);
    if (!std::isfinite(d)) return "[\"n\",null]";
    // Shortest round trip, and never the locale's decimal comma.
    written = std::to_chars(buf, buf + sizeof buf, d);
  }
  return "[\"d\"," + String(buf, written.ptr) + "]";
}

PageReply ParsePageReply(std::string_view json) {
  if (json.size() > kMaxPageReplyBytes) return Invalid();
  Reader reader(json);
  Scalar k, s, d, b, id, kind, t, e;
  const std::pair<const char*, Scalar*> known[] = {{"k", &k}, {"s", &s},   {"d", &d},
                                                   {"b", &b}, {"id", &id}, {"kind", &kind},
                                                   {"t", &t}, {"e", &e}};
  reader.Space();
  if (!reader.Eat('{')) return Invalid();
  const bool read = reader.Members(2, [&](const String& key, Scalar&& v) {
    for (const auto& [name, slot] : known)
      if (key == name) *slot = std::move(v);
  });
  reader.Space();
  if (!read || !reader.AtEnd() || k.type != Scalar::Type::String) return Invalid();

  using Type = Scalar::Type;
  using Kind = PageReply::Kind;
  PageReply r;
  const String& what = k.s;
  if (what == "u") {
    r.kind = Kind::Undefined;
  } else if (what == "n") {
    r.kind = Kind::Null;
  } else if (what == "s" && s.type == Type::String) {
    r.kind = Kind::String;
    r.text = std::move(s.s);
  } else if (what == "d" && (d.type == Type::Number || d.type == Type::Null)) {
    // JSON writes NaN and the infinities as null.
    r.kind = Kind::Number;
    r.number = d.type == Type::Number ? d.d : std::numeric_limits<double>::quiet_NaN();
  } else if (what == "b" && b.type == Type::Boolean) {
    r.kind = Kind::Boolean;
    r.boolean = b.b;
  } else if (what == "o" && id.type == Type::Number && kind.type == Type::String &&
             t.type == Type::String) {
    if (!(id.d >= 1 && id.d <= double(std::numeric_limits<std::int32_t>::max()) &&
          id.d == std::trunc(id.d)))
      return Invalid();
    r.kind = Kind::Object;
    r.id = std::int32_t(id.d);
    r.objectKind = std::move(kind.s);
    r.token = std::move(t.s);
  } else if (what == "stale") {
    r.kind = Kind::Stale;
  } else if (what == "x") {
    r.kind = Kind::UnknownName;
  } else if (what == "e" && e.type == Type::String) {
    r.kind = Kind::Error;
    r.text = std::move(e.s);
  } else {
    return Invalid();
  }
  return r;
}

}  // namespace ui
