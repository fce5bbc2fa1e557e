#include <gtest/gtest.h>

#include "ui/Automation.h"
#include "ui/Exception.h"

using namespace ui;

TEST(OleVariant, TypedReadsAndText) {
  EXPECT_EQ(OleVariant(true).AsBool(), std::optional<bool>(true));
  EXPECT_EQ(OleVariant(7).AsBool(), std::nullopt);
  EXPECT_EQ(OleVariant(std::int64_t(1) << 40).AsInt(), std::optional<std::int64_t>(1LL << 40));
  EXPECT_EQ(OleVariant(0.1).AsInt(), std::nullopt);
  // Doubles keep every digit; whole numbers read as doubles too.
  EXPECT_EQ(OleVariant(0.123456789012345).AsDouble(), std::optional<double>(0.123456789012345));
  EXPECT_EQ(OleVariant(3).AsDouble(), std::optional<double>(3.0));
  EXPECT_EQ(OleVariant("3").AsDouble(), std::nullopt);

  EXPECT_EQ(OleVariant().ToString(), "");
  EXPECT_EQ(OleVariant::Null().ToString(), "");
  EXPECT_EQ(OleVariant("BackCompat").ToString(), "BackCompat");
  EXPECT_EQ(OleVariant(true).ToString(), "True");
  EXPECT_EQ(OleVariant(-42).ToString(), "-42");
}

TEST(OleVariant, DoublesAsText) {
  // Six significant digits, as a stream in the classic locale writes them, whatever the
  // process's locale says about the decimal point.
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.5"},       {-2.0, "-2"},         {1234567.0, "1.23457e+06"},
               {1e20, "1e+20"},    {0.0001, "0.0001"},   {0.00001234, "1.234e-05"},
               {100.25, "100.25"}, {1.0 / 3, "0.333333"}};
  for (const auto& c : cases) EXPECT_EQ(OleVariant(c.value).ToString(), c.text) << c.text;
}

TEST(OleVariant, NothingAndObjectAccess) {
  EXPECT_TRUE(OleVariant().IsNothing());
  EXPECT_TRUE(OleVariant::Null().IsNothing());
  EXPECT_TRUE(OleVariant(std::shared_ptr<AutomationObject>()).IsNothing());
  EXPECT_FALSE(OleVariant("x").IsNothing());
  // Reading by name from something that is not an object is an error the user sees.
  EXPECT_THROW(OleVariant("x").Get("style"), EOleError);
  EXPECT_THROW(OleVariant().Put("overflow", OleVariant("hidden")), EOleError);
}
