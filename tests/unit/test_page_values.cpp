#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/PageValues.h"

using ui::PageReply;
using Kind = ui::PageReply::Kind;

namespace {

const std::string kFffd = "\xEF\xBF\xBD";

std::string Quoted(const std::string& body) {
  return "{\"k\":\"s\",\"s\":\"" + body + "\"}";
}

// An object whose id the tests control.
class Stub : public ui::AutomationObject {
 public:
  explicit Stub(std::int32_t id) : id(id) {}
  ui::OleVariant Get(const ui::String&) override { return {}; }
  void Put(const ui::String&, const ui::OleVariant&) override {}
  ui::OleVariant Call(const ui::String&, const std::vector<ui::OleVariant>&) override { return {}; }
  bool Supports(ui::OleInterface) const override { return false; }
  std::int32_t id;
};

}  // namespace

TEST(PageValues, ValidUtf8ReplacesEachBrokenSequence) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"\xC0\xAF", kFffd + kFffd},                          // overlong '/'
      {"\xE0\x80\xAF", kFffd + kFffd + kFffd},              // overlong, three bytes
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate written out
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // beyond U+10FFFF
      {"\xE2\x82", kFffd},                                  // cut short at the end
      {"\xE2\x82x", kFffd + "x"},                           // cut short before ASCII
      {"\xF0\x9F\x98", kFffd},
      {"\x80\xBF", kFffd + kFffd},  // stray continuation bytes
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::ValidUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(ui::IsValidUtf8(c.in), c.in == c.out) << c.in;
  }
}

TEST(PageValues, JsonStringEscapesAndRepairs) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      {std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
      {"</script>", "\"</script>\""},
      {"\xC3\xA4", "\"\xC3\xA4\""},
      {"x\xFFy", "\"x" + kFffd + "y\""},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::JsonString(c.in), c.out) << c.in;
}

TEST(PageValues, TextSurvivesTheRoundTripAsValidUtf8) {
  const std::string texts[] = {"",
                               "a\"\\/\b\f\n\r\t",
                               std::string("\0\x7f", 2),
                               "\xF0\x9F\x98\x80",
                               "bad \xC0 and \xED\xA0\x80",
                               std::string(100000, 'x')};
  for (const std::string& t : texts) {
    const PageReply r = ui::ParsePageReply("{\"k\":\"s\",\"s\":" + ui::JsonString(t) + "}");
    ASSERT_EQ(r.kind, Kind::String) << t.substr(0, 40);
    EXPECT_EQ(r.text, ui::ValidUtf8(t)) << t.substr(0, 40);
  }
}

TEST(PageValues, StringsFromThePage) {
  const struct {
    std::string json, text;
  } cases[] = {
      {Quoted("abc"), "abc"},
      {Quoted("\\ud83d\\ude00"), "\xF0\x9F\x98\x80"},
      {Quoted("\\uD83D\\uDE00"), "\xF0\x9F\x98\x80"},
      {Quoted("\\ud800x"), kFffd + "x"},        // lone high surrogate
      {Quoted("\\udc00"), kFffd},               // lone low surrogate
      {Quoted("\\ud800\\u0041"), kFffd + "A"},  // high surrogate, then no low one
      {Quoted("\\ud800\\ud800\\udc00"), kFffd + "\xF0\x90\x80\x80"},
      {Quoted("a\\u0000b"), std::string("a\0b", 3)},
      {Quoted("\\u00e4\\u4E2D"), "\xC3\xA4\xE4\xB8\xAD"},
      {Quoted("\xFF"), kFffd},  // raw bytes that are not UTF-8
      {Quoted("\xC0\xAF"), kFffd + kFffd},
      {Quoted("\xE2\x82"), kFffd},  // cut short by the closing quote
      {Quoted("\\/\\b\\f"), "/\b\f"},
      {"{\"k\":\"s\",\"s\":\"a\",\"s\":\"b\"}", "b"},  // the last of a repeated member
      {" {\n\"s\" : \"x\" ,\t\"k\" : \"s\" }\r\n", "x"},
  };
  for (const auto& c : cases) {
    const PageReply r = ui::ParsePageReply(c.json);
    EXPECT_EQ(r.kind, Kind::String) << c.json;
    EXPECT_EQ(r.text, c.text) << c.json;
  }
}

TEST(PageValues, KindsOfAnswer) {
  const struct {
    const char* json;
    Kind kind;
  } cases[] = {
      {R"({"k":"u"})", Kind::Undefined},
      {R"({"k":"n"})", Kind::Null},
      {R"({"k":"b","b":false})", Kind::Boolean},
      {R"({"k":"d","d":-0.5e-3})", Kind::Number},
      {R"({"k":"x"})", Kind::UnknownName},
      {R"({"k":"stale"})", Kind::Stale},
      {R"({"k":"e","e":"TypeError: no"})", Kind::Error},
      {R"({"k":"o","id":1,"kind":"hdoc","t":"tok"})", Kind::Object},
      {R"({"k":"u","other":[1,{"a":[null,true,"x"]},-2e5],"more":{}})", Kind::Undefined},
      // Not answers of the client's script: missing or mistyped members, other shapes.
      {"", Kind::Invalid},
      {"null", Kind::Invalid},
      {"[]", Kind::Invalid},
      {"{}", Kind::Invalid},
      {R"({"k":"q"})", Kind::Invalid},
      {R"({"k":1})", Kind::Invalid},
      {R"({"k":"s"})", Kind::Invalid},
      {R"({"k":"s","s":1})", Kind::Invalid},
      {R"({"k":"b","b":"true"})", Kind::Invalid},
      {R"({"k":"d","d":"1"})", Kind::Invalid},
      {R"({"k":"e"})", Kind::Invalid},
      {R"({"k":"o","id":1,"kind":"obj"})", Kind::Invalid},
      // Broken JSON.
      {R"({"k":"u"} x)", Kind::Invalid},
      {R"({"k":"u",})", Kind::Invalid},
      {R"({"k":"u")", Kind::Invalid},
      {R"({'k':'u'})", Kind::Invalid},
      {R"({"k":"u","a":01})", Kind::Invalid},
      {R"({"k":"u","a":1.})", Kind::Invalid},
      {R"({"k":"u","a":.5})", Kind::Invalid},
      {R"({"k":"u","a":+1})", Kind::Invalid},
      {R"({"k":"u","a":1e})", Kind::Invalid},
      {R"({"k":"u","a":tru})", Kind::Invalid},
      {R"({"k":"u","a":[1,]})", Kind::Invalid},
      {R"({"k":"s","s":"\x"})", Kind::Invalid},
      {R"({"k":"s","s":"\u12"})", Kind::Invalid},
      {R"({"k":"s","s":"\u12G4"})", Kind::Invalid},
      {"{\"k\":\"s\",\"s\":\"a\nb\"}", Kind::Invalid},  // a raw control character
      {R"({"k":"s","s":"abc)", Kind::Invalid},
      {R"({"k":"s","s":"abc\)", Kind::Invalid},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ParsePageReply(c.json).kind, c.kind) << c.json;
}

TEST(PageValues, NumbersAndBooleans) {
  const struct {
    const char* json;
    double number;
  } numbers[] = {
      {R"({"k":"d","d":0})", 0},
      {R"({"k":"d","d":-0})", -0.0},
      {R"({"k":"d","d":42})", 42},
      {R"({"k":"d","d":1.5E2})", 150},
      {R"({"k":"d","d":1e+2})", 100},
      {R"({"k":"d","d":5e-324})", 5e-324},
      {R"({"k":"d","d":1.7976931348623157e308})", 1.7976931348623157e308},
  };
  for (const auto& c : numbers) {
    const PageReply r = ui::ParsePageReply(c.json);
    ASSERT_EQ(r.kind, Kind::Number) << c.json;
    EXPECT_EQ(r.number, c.number) << c.json;
  }
  // JSON writes NaN and the infinities as null; numbers beyond a double are refused.
  const PageReply nan = ui::ParsePageReply(R"({"k":"d","d":null})");
  EXPECT_EQ(nan.kind, Kind::Number);
  EXPECT_TRUE(std::isnan(nan.number));
  EXPECT_EQ(ui::ParsePageReply(R"({"k":"d","d":1e400})").kind, Kind::Invalid);
  EXPECT_TRUE(ui::ParsePageReply(R"({"k":"b","b":true})").boolean);
  EXPECT_FALSE(ui::ParsePageReply(R"({"k":"b","b":false})").boolean);
}

TEST(PageValues, ObjectIdsArePositive32BitIntegers) {
  const struct {
    const char* id;
    bool valid;
  } cases[] = {
      {"1", true},     {"2147483647", true},  {"0", false},    {"-1", false},
      {"1.5", false},  {"2147483648", false}, {"1e10", false}, {"\"7\"", false},
      {"null", false}, {"1e400", false},      {"4.2e1", true},
  };
  for (const auto& c : cases) {
    const PageReply r =
        ui::ParsePageReply(std::string(R"({"k":"o","kind":"win","t":"tok","id":)") + c.id + "}");
    EXPECT_EQ(r.kind, c.valid ? Kind::Object : Kind::Invalid) << c.id;
    if (c.valid) {
      EXPECT_GT(r.id, 0);
      EXPECT_EQ(r.objectKind, "win");
      EXPECT_EQ(r.token, "tok");
    }
  }
}

TEST(PageValues, NestingAndSizeAreBounded) {
  const auto nested = [](int depth) {
    return R"({"k":"u","a":)" + std::string(std::size_t(depth), '[') +
           std::string(std::size_t(depth), ']') + "}";
  };
  EXPECT_EQ(ui::ParsePageReply(nested(ui::kMaxPageReplyDepth - 1)).kind, Kind::Undefined);
  EXPECT_EQ(ui::ParsePageReply(nested(ui::kMaxPageReplyDepth)).kind, Kind::Invalid);
  EXPECT_EQ(ui::ParsePageReply(nested(200000)).kind, Kind::Invalid);  // no stack overflow
  const std::string objects = R"({"k":"u","a":)" + [] {
    std::string s;
    for (int i = 0; i < 200000; ++i) s += "{\"a\":";
    return s;
  }();
  EXPECT_EQ(ui::ParsePageReply(objects).kind, Kind::Invalid);

  const std::string mega(std::size_t(1) << 20, 'x');  // a 1 MB title
  EXPECT_EQ(ui::ParsePageReply(Quoted(mega)).text, mega);
  // Refused before it is read: a valid answer but for the spaces after it.
  std::string huge(ui::kMaxPageReplyBytes + 1, ' ');
  huge.replace(0, 9, R"({"k":"u"})");
  EXPECT_EQ(ui::ParsePageReply(huge).kind, Kind::Invalid);
}

TEST(PageValues, ArgumentsAsThePageReadsThem) {
  auto mine = std::make_shared<Stub>(12);
  auto other = std::make_shared<Stub>(-1);
  const ui::PageObjectId idOf = [](const ui::AutomationObject& o) -> std::optional<std::int32_t> {
    const auto& stub = static_cast<const Stub&>(o);
    if (stub.id < 0) return std::nullopt;
    return stub.id;
  };
  const struct {
    ui::OleVariant value;
    std::string json;
  } cases[] = {
      {ui::OleVariant(), R"(["u"])"},
      {ui::OleVariant::Null(), R"(["n",null])"},
      {ui::OleVariant(ui::OleBytes{1, 2}), R"(["n",null])"},
      {ui::OleVariant("a\"\xFF"), "[\"s\",\"a\\\"" + kFffd + "\"]"},
      {ui::OleVariant(true), R"(["b",true])"},
      {ui::OleVariant(false), R"(["b",false])"},
      {ui::OleVariant(-7), R"(["d",-7])"},
      {ui::OleVariant(std::int64_t(1) << 40), R"(["d",1099511627776])"},
      {ui::OleVariant(0.1), R"(["d",0.1])"},
      {ui::OleVariant(-1.5e300), R"(["d",-1.5e+300])"},
      {ui::OleVariant(std::nan("")), R"(["n",null])"},
      {ui::OleVariant(HUGE_VAL), R"(["n",null])"},
      {ui::OleVariant(std::shared_ptr<ui::AutomationObject>(mine)), R"(["o",12])"},
      {ui::OleVariant(std::shared_ptr<ui::AutomationObject>(other)), R"(["n",null])"},
      {ui::OleVariant(std::shared_ptr<ui::AutomationObject>()), R"(["n",null])"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::EncodeArgument(c.value, idOf), c.json) << c.json;
}
