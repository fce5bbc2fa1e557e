// The update flow's rules over an in-memory system: when it asks, what it refuses, what it says
// and that nothing unverified is ever started.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "update/UpdateFlow.h"

using namespace update;

namespace {

// Keys made with different fills differ from byte 1 on, and those are the bytes FakeSign copies,
// so TestKey(0x11) and TestKey(0x22) give different signatures for the same digest.
PublicKey TestKey(std::uint8_t fill) {
  PublicKey key{};
  key.fill(fill);
  key[0] = 0x04;
  return key;
}

// Not a hash: the first 32 bytes, enough for the flow to pass the right bytes along.
Sha256Digest FakeDigest(const std::string& bytes) {
  Sha256Digest d{};
  // Byte i is folded into slot i % 32 as slot * 31 + byte, so bytes past the 32nd count as well.
  // As 31 is odd, changing a single byte always changes its slot, which the tampering tests rely
  // on. An empty string gives 32 zero bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    d[i % 32] = std::uint8_t(d[i % 32] * 31 + bytes[i]);
  return d;
}

// "Signed" with a key: its digest, then the key's first 32 bytes after the 04.
Signature FakeSign(const PublicKey& key, const Sha256Digest& digest) {
  Signature s{};
  std::memcpy(s.data(), digest.data(), 32);
  std::memcpy(s.data() + 32, key.data() + 1, 32);
  return s;
}

std::string Hex(const std::uint8_t* data, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += {digits[data[i] >> 4], digits[data[i] & 15]};
  return out;
}

const std::string kInstaller = "MZ the new installer";

std::string SignedFeed(const PublicKey& key, const std::string& version, int channel = 15,
                       const std::string& installer = kInstaller) {
  const Sha256Digest digest = FakeDigest(installer);
  const std::string head = "talvor-update 1\nchannel " + std::to_string(channel) + "\nversion " +
                           version + "\nfile Talvor-15-setup.exe\nsize " +
                           std::to_string(installer.size()) + "\nsha256 " + Hex(digest.data(), 32) +
                           "\n";
  // The digest covers the text up to and including the newline after the sha256 line. The
  // signature line is added afterwards and is not part of what is signed.
  const Signature sig = FakeSign(key, FakeDigest(head));
  return head + "signature " + Hex(sig.data(), 64) + "\n";
}

struct FakeFile : HeldFile {
  std::string bytes;
  // Not owned: points at the log of the FakeServices that delivered the file, so file and service
  // calls land in one list whose order can be compared. It has no default and must be set before
  // Run or Remove.
  std::vector<std::string>* log;
  bool runs = true;
  std::uint64_t Size() override { return bytes.size(); }
  Sha256Digest Digest() override { return FakeDigest(bytes); }
  bool Run(const std::string& arguments) override {
    log->push_back("run " + arguments);
    return runs;
  }
  void Remove() override { log->push_back("remove"); }
};

// Plays the network, the timer, the dialogs and the user. FetchFeed, After, Download and
// ShowProgress keep their callbacks for the test to call, so the test chooses the order of events.
// Questions, messages, windows and process steps go into log; addresses, sizes and percentages
// have fields of their own, so an empty log means a silent flow.
struct FakeServices : UpdateServices {
  std::vector<std::string> log;
  std::function<void(std::optional<std::string>)> feedDone;
  std::function<void()> timer;
  std::function<void(std::uint64_t)> progress;
  std::function<void(DownloadResult)> downloadDone;
  std::function<void()> cancel;
  std::string fetched, downloaded;
  std::uint64_t expectedSize = 0;
  // Returned by Ask at once, so a test must set it before the feed arrives.
  bool answer = true;
  std::vector<int> percents;
  bool installerRuns = true;

  void FetchFeed(const std::string& url,
                 std::function<void(std::optional<std::string>)> done) override {
    fetched = url;
    feedDone = std::move(done);
  }
  void After(unsigned, std::function<void()> callback) override { timer = std::move(callback); }
  Sha256Digest Sha256(const std::string& bytes) override { return FakeDigest(bytes); }
  bool VerifySignature(const PublicKey& key, const Sha256Digest& digest,
                       const Signature& signature) override {
    return signature == FakeSign(key, digest);
  }
  void Download(const std::string& url, std::uint64_t size, std::function<void(std::uint64_t)> p,
                std::function<void(DownloadResult)> done) override {
    downloaded = url;
    expectedSize = size;
    progress = std::move(p);
    downloadDone = std::move(done);
  }
  void CancelDownload() override { log.push_back("cancel download"); }
  bool Ask(const std::string& text) override {
    log.push_back("ask " + text);
    return answer;
  }
  void Tell(const std::string& text) override { log.push_back("tell " + text); }
  void ShowProgress(std::function<void()> c) override {
    log.push_back("show progress");
    cancel = std::move(c);
  }
  void SetProgress(int percent) override { percents.push_back(percent); }
  void CloseProgress() override { log.push_back("close progress"); }
  void EndClient() override { log.push_back("end client"); }
  void Log(const std::string&) override {}

  // Reports the download as complete whatever the bytes are, which leaves the size and digest
  // checks to the flow. Download must have been called first, as an empty std::function throws
  // when called.
  void Deliver(std::string bytes) {
    auto file = std::make_unique<FakeFile>();
    file->bytes = std::move(bytes);
    file->log = &log;
    file->runs = installerRuns;
    DownloadResult result{DownloadResult::Outcome::Done, std::move(file)};
    downloadDone(std::move(result));
  }
};

class UpdateFlowTest : public ::testing::Test {
 protected:
  static UpdateSettings Channel15() {
    UpdateSettings settings;
    settings.channel = 15;
    settings.own = *ParseVersion("1.0.0");
    settings.ownText = "1.0.0";
    settings.feedUrl = "http://dl.example/win/Talvor-15-update.txt";
    settings.key = TestKey(0x11);
    return settings;
  }
  // Started, the login page done, the feed arrived.
  static void Arrive(UpdateFlow& flow, FakeServices& services, std::optional<std::string> feed) {
    flow.Start();
    flow.LoginPageCompleted();
    // feedDone is set only once Start has asked for the feed. With answer true, the question and
    // the start of the download happen inside this call, so progress, cancel and downloadDone can
    // be used as soon as Arrive returns.
    services.feedDone(std::move(feed));
  }
  void Arrive(std::optional<std::string> feed) { Arrive(flow_, services_, std::move(feed)); }
  std::vector<std::string> Told() const {
    std::vector<std::string> told;
    for (const std::string& line : services_.log)
      if (line.starts_with("tell ")) told.push_back(line.substr(5));
    return told;
  }
  bool Asked() const {
    for (const std::string& line : services_.log)
      if (line.starts_with("ask ")) return true;
    return false;
  }
  bool Ran() const {
    for (const std::string& line : services_.log)
      if (line.starts_with("run ")) return true;
    return false;
  }

  // Declaration order matters: flow_ is built from the two members above it, and it is destroyed
  // before them.
  FakeServices services_;
  UpdateSettings settings_ = Channel15();
  UpdateFlow flow_{services_, settings_};
};

}  // namespace

TEST_F(UpdateFlowTest, ANewerSignedBuildIsOfferedDownloadedCheckedAndStarted) {
  Arrive(SignedFeed(TestKey(0x11), "1.0.1"));
  EXPECT_EQ(services_.fetched, settings_.feedUrl);
  ASSERT_TRUE(Asked());
  EXPECT_EQ(services_.log[0], "ask " + AskText("1.0.1", "1.0.0"));
  EXPECT_EQ(services_.downloaded, "http://dl.example/win/Talvor-15-setup.exe");
  EXPECT_EQ(services_.expectedSize, kInstaller.size());
  // kInstaller has 20 bytes, so 10 give 50 and 20 give 100; the leading 0 in percents comes from
  // the flow itself, before any progress is reported.
  services_.progress(kInstaller.size() / 2);
  services_.progress(kInstaller.size() / 2);  // the same percentage is shown once
  services_.progress(kInstaller.size());
  EXPECT_EQ(services_.percents, (std::vector<int>{0, 50, 100}));
  services_.Deliver(kInstaller);
  // Entries 0 and 1 are the question and "show progress". The rest must match in this order: the
  // client is ended only after the installer has been started.
  const std::vector<std::string> tail(services_.log.begin() + 2, services_.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"close progress", "run /S /RELAUNCH", "end client"}));
  EXPECT_TRUE(Told().empty());
}

TEST_F(UpdateFlowTest, ThePromptWaitsForTheLoginPageOrTheDelay) {
  flow_.Start();
  // The feed comes before the page here, the reverse of Arrive, so the flow has to hold the offer
  // until the page or the timer lets it ask.
  services_.feedDone(SignedFeed(TestKey(0x11), "1.0.1"));
  EXPECT_FALSE(Asked());  // the page is still loading
  services_.timer();      // a page that never completes (no engine) does not hold it back
  EXPECT_TRUE(Asked());
}

TEST_F(UpdateFlowTest, WhatIsNotNewerOrNotOursIsSilent) {
  struct Case {
    const char* what;
    std::optional<std::string> feed;
  };
  const Case cases[] = {
      {"no network, time-out, dead server", std::nullopt},
      {"the same version", SignedFeed(TestKey(0x11), "1.0.0")},
      {"the same version, written shorter", SignedFeed(TestKey(0x11), "1.0")},
      {"an older version", SignedFeed(TestKey(0x11), "0.9.9")},
      {"another channel's feed", SignedFeed(TestKey(0x11), "1.0.1", 14)},
      {"not a feed (a proxy's page)", std::string("<html>login to the hotel wifi</html>")},
      {"an empty answer", std::string()},
  };
  for (const Case& c : cases) {
    FakeServices services;
    UpdateFlow flow(services, settings_);
    Arrive(flow, services, c.feed);
    // log.front() is evaluated only when the expectation fails, and then the log has a line; on an
    // empty vector the call would be undefined.
    EXPECT_TRUE(services.log.empty()) << c.what << ": " << services.log.front();
    EXPECT_EQ(flow.state(), UpdateFlow::State::Done) << c.what;
  }
}

TEST_F(UpdateFlowTest, AFeedSignedWithAnotherKeyIsRefusedOnceAndNothingDownloaded) {
  // Version 9.0.0 is newer and the channel matches, so the key alone causes the refusal. Comparing
  // the whole list of messages also shows that it is told once.
  Arrive(SignedFeed(TestKey(0x22), "9.0.0"));
  EXPECT_EQ(Told(), std::vector<std::string>{kRefusedFeed});
  EXPECT_FALSE(Asked());
  EXPECT_TRUE(services_.downloaded.empty());
}

TEST_F(UpdateFlowTest, AnEditedFeedFailsItsSignature) {
  std::string feed = SignedFeed(TestKey(0x11), "1.0.1");
  // "version 1.0.1" is 13 characters and is replaced by as many, while the signature line still
  // belongs to the old text.
  feed.replace(feed.find("version 1.0.1"), 13, "version 1.0.2");
  Arrive(feed);
  EXPECT_EQ(Told(), std::vector<std::string>{kRefusedFeed});
  EXPECT_FALSE(Asked());
}

TEST_F(UpdateFlowTest, AnInstallerFailingItsChecksIsRemovedNotRun) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string tampered = kInstaller;
  // Index 3 is the 't' of "the", which becomes 'u': the size stays 20, so only the digest can tell
  // the difference.
  tampered[3] ^= 1;
  const Case cases[] = {
      {"one byte changed", tampered}, {"a byte short", kInstaller.substr(1)}, {"empty", ""}};
  for (const Case& c : cases) {
    FakeServices services;
    UpdateFlow flow(services, settings_);
    Arrive(flow, services, SignedFeed(TestKey(0x11), "1.0.1"));
    services.Deliver(c.bytes);
    const std::vector<std::string> tail(services.log.begin() + 2, services.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"close progress", "remove",
                                              std::string("tell ") + kRefusedInstaller}))
        << c.what;
  }
}

TEST_F(UpdateFlowTest, NoPlaysOnAndIsNotRemembered) {
  services_.answer = false;
  Arrive(SignedFeed(TestKey(0x11), "1.0.1"));
  EXPECT_TRUE(Asked());
  EXPECT_TRUE(services_.downloaded.empty());
  EXPECT_EQ(services_.log.size(), 1u);
  // The next start asks again: a fresh flow knows nothing of the last answer.
  FakeServices next;
  UpdateFlow again(next, settings_);
  Arrive(again, next, SignedFeed(TestKey(0x11), "1.0.1"));
  EXPECT_FALSE(next.log.empty());
}

TEST_F(UpdateFlowTest, CancelStopsTheDownloadAndSaysNothing) {
  Arrive(SignedFeed(TestKey(0x11), "1.0.1"));
  services_.cancel();
  services_.cancel();  // pressed again while it stops
  DownloadResult cancelled{DownloadResult::Outcome::Cancelled, nullptr};
  services_.downloadDone(std::move(cancelled));
  const std::vector<std::string> tail(services_.log.begin() + 2, services_.log.end());
  // Two presses give one "cancel download". The cancelled result carries no file, so no "remove"
  // follows either.
  EXPECT_EQ(tail, (std::vector<std::string>{"cancel download", "close progress"}));
  EXPECT_FALSE(Ran());
}

TEST_F(UpdateFlowTest, AFailedDownloadIsSaidAndAnInstallerThatWillNotStartIsRemoved) {
  struct Case {
    DownloadResult::Outcome outcome;
    const char* told;
  };
  const Case cases[] = {{DownloadResult::Outcome::Failed, kDownloadFailed},
                        {DownloadResult::Outcome::WrongSize, kRefusedInstaller}};
  for (const Case& c : cases) {
    FakeServices services;
    UpdateFlow flow(services, settings_);
    Arrive(flow, services, SignedFeed(TestKey(0x11), "1.0.1"));
    // Neither outcome brings a file, so there is nothing to remove, and the message is the last
    // entry, right after the progress window closes.
    services.downloadDone(DownloadResult{c.outcome, nullptr});
    EXPECT_EQ(services.log.back(), std::string("tell ") + c.told);
    EXPECT_EQ(services.log[services.log.size() - 2], "close progress");
  }

  FakeServices services;
  // Must be set before Deliver, which copies it into the file. When Run returns false the file is
  // removed and "end client" is absent, so the flow leaves the client running.
  services.installerRuns = false;
  UpdateFlow flow(services, settings_);
  Arrive(flow, services, SignedFeed(TestKey(0x11), "1.0.1"));
  services.Deliver(kInstaller);
  const std::vector<std::string> tail(services.log.begin() + 2, services.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"close progress", "run /S /RELAUNCH", "remove",
                                            std::string("tell ") + kInstallerNotStarted}));
}

TEST_F(UpdateFlowTest, AFeedArrivingLateOrTwiceIsTakenOnce) {
  Arrive(SignedFeed(TestKey(0x11), "1.0.1"));
  const std::size_t after = services_.log.size();
  // Version 1.0.2 is signed with the right key and newer still, so the unchanged log size shows
  // that it was ignored because a feed had already been taken.
  services_.feedDone(SignedFeed(TestKey(0x11), "1.0.2"));
  flow_.LoginPageCompleted();
  services_.timer();
  EXPECT_EQ(services_.log.size(), after);
}
