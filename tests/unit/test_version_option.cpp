/*
 * Checks that a version request is recognised only when the exact text "--version" is the first
 * argument, and that the version text ends with the channel it is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/VersionOption.h"

TEST(VersionOption, OnlyAFirstVersionArgumentAsks) {
  struct Case {
    std::vector<const char*> argv;
    bool asks;
  };
  const Case cases[] = {
      {{"talvor"}, false},
      {{"talvor", "--version"}, true},
      {{"talvor", "--version", "extra"}, true},
      {{"talvor", "extra", "--version"}, false},
      {{"talvor", "--versions"}, false},
      {{"talvor", "-v"}, false},
      {{"talvor", "--VERSION"}, false},
      {{"talvor", ""}, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = c.argv;
    const int argc = static_cast<int>(argv.size());
    // Added after argc is taken, so the array ends in a null pointer as main's argv does, while
    // the count leaves it out.
    argv.push_back(nullptr);
    EXPECT_EQ(shell::IsVersionRequest(argc, argv.data()), c.asks)
        << (argc > 1 ? argv[1] : "(no argument)");
  }
}

TEST(VersionOption, TextNamesProgramVersionAndChannel) {
  EXPECT_EQ(shell::VersionText(15), "talvor " TALVOR_TEST_VERSION " channel 15");
  EXPECT_EQ(shell::VersionText(0), "talvor " TALVOR_TEST_VERSION " channel 0");
}
