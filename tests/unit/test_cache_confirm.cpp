// The cache dialog's purge button: enabled by "yes" typed in any case, and nothing else.
#include <gtest/gtest.h>

#include "CleanCache/CleanCacheRules.h"

TEST(CacheDialog, YesTest) {
  // lowered stands for the platform's lower-casing of text.
  struct Case {
    const char* text;
    const char* lowered;
    bool enabled;
  };
  const Case cases[] = {
      {"yes", "yes", true},
      {"YES", "yes", true},
      {"Yes", "yes", true},
      {"yEs", "yes", true},
      {"yes ", "yes ", false},
      {" yes", " yes", false},
      {"yess", "yess", false},
      {"ye", "ye", false},
      {"", "", false},
      {"no", "no", false},
      {"ｙｅｓ", "ｙｅｓ", false},  // full-width letters are other characters
      // A lower-casing that made "yes" out of more than three units still does not count.
      {"y\xC3\xA9s\xC3\xA9", "yes", false},
      // One character outside the basic plane is two UTF-16 units.
      {"ye\xF0\x9F\x98\x80", "yes", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cleancache::ConfirmsPurge(c.text, c.lowered), c.enabled) << c.text;
}
