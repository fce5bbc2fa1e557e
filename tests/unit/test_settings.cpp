// The player's settings file: the parser's table of bad inputs, writing back what it does not
// know, and the file written whole (also when the writer is killed before its rename).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/PlayerSettings.h"
#include "settings/SettingsText.h"
#include "ui/FileStore.h"

namespace {

using settings::ParseSettings;
using settings::Values;
using settings::WindowPlace;

Values With(bool muted, int zoom, std::optional<WindowPlace> window = {}, bool maximized = false) {
  return Values{muted, zoom, window, maximized};
}

TEST(SettingsText, WholeFilesThatAreNoSettingsFile) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in a line", "muted=1\nzoom=12"},
      {"cut inside a character", "muted=1\n# \xE4\xB8"},
      {"binary", std::string("muted=1\n\0\x01\x02\n", 12)},
      {"a NUL in a value", std::string("zoom=1\0"
                                       "00\n",
                                       10)},
      {"not UTF-8 (GBK)", "# \xBE\xB2\xD2\xF4\nmuted=1\n"},
      {"not UTF-8 (an overlong)", "muted=1\n# \xC0\xAF\n"},
      {"not UTF-8 (a surrogate)", "# \xED\xA0\x80\n"},
      {"over 64 KB", std::string(64 * 1024, '#') + "\n"},
  };
  for (const auto& c : cases) {
    const settings::Parsed p = ParseSettings(c.bytes);
    EXPECT_FALSE(p.bad.empty()) << c.what;
    EXPECT_EQ(p.values, Values{}) << c.what;
  }
}

TEST(SettingsText, EachBadValueFallsBackAloneAndTheOthersStay) {
  const struct {
    const char* what;
    std::string text;
    Values expected;
    std::size_t ignored;
  } cases[] = {
      {"all good", "muted=1\nzoom=125\nwindow=10,-20,1200,800\nmaximized=1\n",
       With(true, 125, WindowPlace{10, -20, 1200, 800}, true), 0},
      {"spaces, CRLF and a BOM", "\xEF\xBB\xBF muted = 1 \r\nzoom=150\r\n", With(true, 150), 0},
      {"muted not a flag", "muted=yes\nzoom=150\n", With(false, 150), 1},
      {"muted empty", "muted=\nzoom=75\n", With(false, 75), 1},
      {"zoom between steps", "muted=1\nzoom=130\n", With(true, 100), 1},
      {"zoom out of range", "muted=1\nzoom=400\n", With(true, 100), 1},
      {"zoom negative", "zoom=-100\n", With(false, 100), 1},
      {"zoom not a number", "zoom=1e2\n", With(false, 100), 1},
      {"zoom overflows", "zoom=99999999999999999999\n", With(false, 100), 1},
      {"zoom with a percent sign", "zoom=125%\n", With(false, 100), 1},
      {"window with three parts", "window=1,2,900\nzoom=90\n", With(false, 90), 1},
      {"window with five parts", "window=1,2,900,700,5\n", With(false, 100), 1},
      {"window too small", "window=1,2,50,700\n", With(false, 100), 1},
      {"window far away", "window=900000,2,900,700\n", With(false, 100), 1},
      {"unknown keys are not errors of ours", "volume=3\nmuted=1\n[section]\n", With(true, 100), 2},
      {"a key twice: the last counts", "zoom=75\nzoom=200\n", With(false, 200), 0},
      {"comments and blank lines", "# mine\n\n; also\nmuted=1\n", With(true, 100), 0},
      {"maximised without a place", "maximized=1\n", With(false, 100), 0},
      {"a value with Chinese", "muted=是\n", With(false, 100), 1},
  };
  for (const auto& c : cases) {
    const settings::Parsed p = ParseSettings(c.text);
    EXPECT_TRUE(p.bad.empty()) << c.what << ": " << p.bad;
    EXPECT_EQ(p.values, c.expected) << c.what;
    EXPECT_EQ(p.ignored.size(), c.ignored) << c.what;
  }
}

TEST(SettingsText, WritingKeepsWhatItDoesNotKnowWhereItWas) {
  const settings::Parsed read =
      ParseSettings("# by hand\nvolume=3\nzoom=bad\nmuted=0\nzoom=75\n未知=值\n");
  Values v = read.values;
  v.muted = true;
  v.zoom = 150;
  const std::string text = settings::SerializeSettings(v, read.lines);
  EXPECT_EQ(text, "# by hand\nvolume=3\nzoom=150\nmuted=1\n未知=值\n");
  EXPECT_EQ(ParseSettings(text).values, v);

  // The place comes and goes with its maximised flag.
  v.window = WindowPlace{-1900, 40, 1280, 720};
  v.maximized = true;
  const std::string placed = settings::SerializeSettings(v, ParseSettings(text).lines);
  EXPECT_EQ(placed, text + "window=-1900,40,1280,720\nmaximized=1\n");
  v.window.reset();
  EXPECT_EQ(settings::SerializeSettings(v, ParseSettings(placed).lines), text);
  EXPECT_EQ(settings::SerializeSettings(Values{}, {}), "muted=0\nzoom=100\n");
}

TEST(SettingsText, ZoomStepsUpAndDown) {
  const struct {
    int from, direction, to;
  } cases[] = {{100, 1, 110}, {100, -1, 90}, {50, -1, 50},   {300, 1, 300}, {67, 1, 75},
               {67, -1, 50},  {130, 1, 150}, {130, -1, 125}, {10, 1, 50},   {1000, -1, 300}};
  for (const auto& c : cases)
    EXPECT_EQ(settings::ZoomStep(c.from, c.direction), c.to) << c.from << " " << c.direction;
}

class SettingsFile : public ::testing::Test {
 protected:
  SettingsFile() {
    char pattern[] = "/tmp/talvor-settings-XXXXXX";
    folder_ = mkdtemp(pattern);
    path_ = folder_ + "/Talvor-3/settings.ini";
  }
  ~SettingsFile() override { std::filesystem::remove_all(folder_); }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& path, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string folder_;
  std::string path_;
};

TEST_F(SettingsFile, ReadOnceWrittenWhenAValueChanges) {
  settings::PlayerSettings s;
  s.Open(folder_ + "/Talvor-3");
  EXPECT_EQ(s.Get(), Values{});
  s.Set(Values{});
  EXPECT_FALSE(std::filesystem::exists(path_)) << "nothing changed: nothing written";
  Values v;
  v.zoom = 125;
  s.Set(v);
  EXPECT_EQ(Read(path_), "muted=0\nzoom=125\n");
  settings::PlayerSettings again;
  again.Open(folder_ + "/Talvor-3");
  EXPECT_EQ(again.Get().zoom, 125);
}

TEST_F(SettingsFile, ABadFileIsSetAsideOnceAndTheDefaultsUsed) {
  const std::string bad("muted=1\n\xFF\xFE", 10);
  Write(path_, bad);
  settings::PlayerSettings s;
  s.Open(folder_ + "/Talvor-3");
  EXPECT_EQ(s.Get(), Values{});
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(Read(path_ + ".bad"), bad);
  settings::PlayerSettings next;
  next.Open(folder_ + "/Talvor-3");
  EXPECT_EQ(Read(path_ + ".bad"), bad) << "set aside once, not again";

  Write(path_, std::string(settings::kMaxFileBytes + 1, '\n'));
  s.Open(folder_ + "/Talvor-3");
  EXPECT_EQ(std::filesystem::file_size(path_ + ".bad"), settings::kMaxFileBytes + 1);
}

TEST_F(SettingsFile, UnknownLinesSurviveTheClientsWrites) {
  Write(path_, "theme=dark\nzoom=300\n");
  settings::PlayerSettings s;
  s.Open(folder_ + "/Talvor-3");
  Values v = s.Get();
  v.muted = true;
  s.Set(v);
  EXPECT_EQ(Read(path_), "theme=dark\nzoom=300\nmuted=1\n");
}

// A writer killed between the flush of its new file and the rename leaves the old file as it
// was; the next start reads it.
TEST_F(SettingsFile, AWriterKilledBeforeItsRenameLeavesTheOldFile) {
  const std::string old = "muted=1\nzoom=75\n";
  Write(path_, old);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ui::gBeforeFileRename = [] { raise(SIGKILL); };
    ui::ReplaceFileWhole(path_, "muted=0\nzoom=300\n");
    _exit(0);  // not reached: the rename would have happened
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed between the steps";
  EXPECT_EQ(Read(path_), old);
  settings::PlayerSettings s;
  s.Open(folder_ + "/Talvor-3");
  EXPECT_EQ(s.Get(), With(true, 75));

  // Killed after its rename instead: the new file, whole.
  const pid_t after = fork();
  ASSERT_GE(after, 0);
  if (after == 0) {
    ui::ReplaceFileWhole(path_, "muted=0\nzoom=300\n");
    raise(SIGKILL);
  }
  ASSERT_EQ(waitpid(after, &status, 0), after);
  EXPECT_EQ(Read(path_), "muted=0\nzoom=300\n");
}

// Two clients of one channel writing at once: every file read is one of them, whole.
TEST_F(SettingsFile, TwoWritersAtOnceLeaveOneWholeFile) {
  Write(path_, "zoom=100\n");
  const std::string a = "muted=1\nzoom=50\n" + std::string(4000, '#') + "\n";
  const std::string b = "muted=0\nzoom=300\n" + std::string(6000, ';') + "\n";
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      for (int i = 0; i < 200; ++i) ui::ReplaceFileWhole(path_, w ? b : a);
      _exit(0);
    }
  }
  for (int i = 0; i < 200; ++i) {
    const std::string now = Read(path_);
    ASSERT_TRUE(now == a || now == b || now == "zoom=100\n") << now.size() << " bytes";
  }
  for (const pid_t w : writers) waitpid(w, nullptr, 0);
  const std::string last = Read(path_);
  EXPECT_TRUE(last == a || last == b);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(folder_ + "/Talvor-3"))
    ++files;
  EXPECT_EQ(files, 1u) << "no temporary file left behind";
}

}  // namespace
