// The message loop's time for one screenshot of 3072 x 1728 pixels on the headless platform:
// the saver's own share (the picture handed to its thread) and a whole F2 press (the key
// through the hook, the headless engine's copy of its test picture, the clipboard record, the
// hand-over). Encoding and writing happen on the saver's thread and are not counted.
// Usage: bench_screenshot_ui [rounds]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "EnterForm/EnterForm.h"
#include "GameForm/GameForm.h"
#include "GameForm/ScreenshotSave.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/Startup.h"
#include "tests/support/TestChannel.h"
#include "ui/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-50s median %8.3f ms  max %8.3f ms  (%zu rounds)\n", what, times[times.size() / 2],
              times.back(), times.size());
}

ui::Pixels Picture() {
  return {3072, 1728, std::vector<std::uint32_t>(3072u * 1728u, 0xFF336699)};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  char pattern[] = "/tmp/talvor-bench-shots-XXXXXX";
  const std::filesystem::path base = mkdtemp(pattern);
  auto owned = std::make_unique<headless::HeadlessPlatform>();
  headless::HeadlessPlatform& platform = *owned;
  ui::SetCurrentPlatform(std::move(owned));
  shell::RegisterControls();
  testing_support::SetBuildChannel(15);
  auto app = std::make_unique<ui::TApplication>();
  shell::StartClient();
  platform.PicturesBase = base.string();
  Form1->Hide();
  Form2->Show();
  Form2->OpenGame(15, "http://game.example/play");
  headless::HeadlessBrowser& game = *platform.FindBrowser(Form2->WebBrowser1->Handle());
  game.FinishLoad();
  game.PagePicture = Picture();

  std::vector<double> handOver, press;
  {
    gameform::PictureSaver saver;
    for (int i = 0; i < rounds; ++i) {
      ui::Pixels picture = Picture();
      const auto start = Clock::now();
      saver.Save(std::move(picture), (base / "saver").string(), "Talvor-15-bench",
                 [](const gameform::ShotResult&) {});
      handOver.push_back(Ms(Clock::now() - start));
      saver.Finish();
    }
  }
  for (int i = 0; i < rounds; ++i) {
    platform.PressKey(ui::VK_F2, {}, Form2->WebBrowser1->Handle());
    const auto start = Clock::now();
    app->Run();
    press.push_back(Ms(Clock::now() - start));
    Form2->FinishScreenshots();
    platform.ProcessMessages();
  }
  if (game.Captures != rounds) std::printf("F2 took %d pictures of %d\n", game.Captures, rounds);
  std::vector<double> copy;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    const ui::Pixels copied = game.PagePicture;
    copy.push_back(Ms(Clock::now() - start));
    if (copied.argb.size() != game.PagePicture.argb.size()) return 1;
  }
  Report("hand-over to the saver's thread (move)", handOver);
  Report("whole F2 press on the loop (headless)", press);
  Report("of it: the headless engine's copy of its picture", copy);
  app.reset();
  ui::SetCurrentPlatform(nullptr);
  std::filesystem::remove_all(base);
  return 0;
}
