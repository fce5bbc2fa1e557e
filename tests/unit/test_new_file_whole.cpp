// A new file written whole and never over another (ui::WriteNewFileWhole on POSIX): the name
// taken before or while it is written, a folder or file system that refuses it, a full disk;
// whatever happens, nothing of it is left behind unless it was written.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/FileFaults.h"
#include "ui/FileStore.h"

namespace fs = std::filesystem;
using testing_support::SmallMount;
using testing_support::WithoutRootOverride;
using ui::FileFault;
using ui::NewFileWrite;

namespace {

std::function<void()> gRacer;
void RunRacer() {
  if (gRacer) gRacer();
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class NewFileTest : public ::testing::Test {
 protected:
  NewFileTest() {
    char pattern[] = "/tmp/talvor-newfile-XXXXXX";
    base_ = mkdtemp(pattern);
    ui::gBeforeFileRename = RunRacer;
  }
  ~NewFileTest() override {
    ui::gBeforeFileRename = nullptr;
    gRacer = nullptr;
    fs::permissions(base_, fs::perms::owner_all);
    fs::remove_all(base_);
  }
  fs::path base_;
};

}  // namespace

TEST_F(NewFileTest, WrittenOnlyUnderAFreeNameAndNeverOverAnother) {
  const std::string picture(100000, 'p');
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> before;  // before the write starts
    std::function<void(const fs::path&)> racer;   // between the flush and the rename
    NewFileWrite::Status status;
    std::string left;  // what the name holds afterwards
  };
  const Case cases[] = {
      {"free", {}, {}, NewFileWrite::Status::Written, picture},
      {"taken before",
       [](const fs::path& f) { Write(f, "theirs"); },
       {},
       NewFileWrite::Status::NameTaken,
       "theirs"},
      {"made by another program meanwhile",
       {},
       [](const fs::path& f) { Write(f, "racer's"); },
       NewFileWrite::Status::NameTaken,
       "racer's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = base_ / c.what;
    fs::create_directory(folder);
    const fs::path file = folder / "Talvor-15-20270105-123045.png";
    if (c.before) c.before(file);
    gRacer = c.racer ? std::function<void()>([&] { c.racer(file); }) : nullptr;
    const NewFileWrite result = ui::WriteNewFileWhole(file.string(), picture);
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.fault);
    EXPECT_EQ(Read(file), c.left);
    EXPECT_EQ(Names(folder), std::vector<std::string>{file.filename().string()})
        << "no file of the writer's own is left beside it";
  }
}

TEST_F(NewFileTest, AFolderThatRefusesSaysWhyAndKeepsNothing) {
  const std::string picture(64 * 1024, 'p');
  struct Case {
    const char* what;
    // Makes folder refuse; false when this machine cannot.
    std::function<bool(const fs::path&, std::unique_ptr<SmallMount>&)> refuse;
    FileFault::Kind kind;
  };
  const Case cases[] = {
      {"no write permission",
       [](const fs::path& f, auto&) {
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec);
         return true;
       },
       FileFault::Kind::NoPermission},
      {"read-only file system",
       [](const fs::path& f, auto& mount) {
         mount = std::make_unique<SmallMount>(f.string(), "size=1m");
         return mount->MakeReadOnly();
       },
       FileFault::Kind::NoPermission},
      {"full disk",
       [](const fs::path& f, auto& mount) {
         mount = std::make_unique<SmallMount>(f.string(), "size=16k");
         return mount->Mounted();
       },
       FileFault::Kind::DiskFull},
      {"gone",
       [](const fs::path& f, auto&) {
         fs::remove(f);
         return true;
       },
       FileFault::Kind::Other},
  };
  std::vector<std::string> unavailable;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = base_ / c.what;
    fs::create_directory(folder);
    std::unique_ptr<SmallMount> mount;
    if (!c.refuse(folder, mount)) {
      unavailable.push_back(c.what);
      continue;
    }
    NewFileWrite result;
    {
      const WithoutRootOverride asPlayer;
      result = ui::WriteNewFileWhole((folder / "shot.png").string(), picture);
    }
    EXPECT_EQ(result.status, NewFileWrite::Status::Failed);
    EXPECT_EQ(result.fault.kind, c.kind) << "errno " << result.fault.code;
    if (fs::exists(folder)) {
      EXPECT_TRUE(Names(folder).empty()) << "something was left behind";
    }
    mount.reset();
    if (fs::exists(folder)) fs::permissions(folder, fs::perms::owner_all);
  }
  // A file system of the test's own needs the privilege to mount one (root, as the tests run).
  if (!unavailable.empty())
    GTEST_SKIP() << unavailable.size() << " cases need a mount namespace this run cannot make";
}

TEST_F(NewFileTest, FoldersAreMadeWithTheirParentsOrTheReasonIsGiven) {
  EXPECT_FALSE(ui::MakeFolders((base_ / "a" / "b" / "Talvor").string()));
  EXPECT_TRUE(fs::is_directory(base_ / "a" / "b" / "Talvor"));
  EXPECT_FALSE(ui::MakeFolders((base_ / "a" / "b" / "Talvor").string())) << "already there";

  Write(base_ / "file", "x");
  EXPECT_EQ(ui::MakeFolders((base_ / "file").string()).kind, FileFault::Kind::Other);
  EXPECT_EQ(ui::MakeFolders((base_ / "file" / "Talvor").string()).kind, FileFault::Kind::Other);

  fs::create_directory(base_ / "locked");
  fs::permissions(base_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  {
    const WithoutRootOverride asPlayer;
    EXPECT_EQ(ui::MakeFolders((base_ / "locked" / "Pictures" / "Talvor").string()).kind,
              FileFault::Kind::NoPermission);
  }
  fs::permissions(base_ / "locked", fs::perms::owner_all);
  EXPECT_TRUE(Names(base_ / "locked").empty());
}
