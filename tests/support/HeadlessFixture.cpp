#include "tests/support/HeadlessFixture.h"

#include "shell/Startup.h"

namespace testing_support {

HeadlessTest::HeadlessTest() {
  auto platform = std::make_unique<headless::HeadlessPlatform>();
  platform_ = platform.get();
  ui::SetCurrentPlatform(std::move(platform));
  shell::RegisterControls();
}

HeadlessTest::~HeadlessTest() {
  app_.reset();
  Form1 = nullptr;
  Form2 = nullptr;
  Form3 = nullptr;
  ui::SetCurrentPlatform(nullptr);
}

void HeadlessTest::StartClient(int channel) {
  SetBuildChannel(channel);
  app_ = std::make_unique<ui::TApplication>();
  shell::StartClient();
}

int HeadlessTest::RunClientEntry(int channel) {
  SetBuildChannel(channel);
  return shell::RunClient();
}

headless::HeadlessWindow& HeadlessTest::Native(ui::TWinControl& control) {
  return *platform_->Find(control.Handle());
}

headless::HeadlessBrowser& HeadlessTest::Browser(ui::TWebBrowser& browser) {
  return *platform_->FindBrowser(browser.Handle());
}

void HeadlessTest::HandOverGame(int channel, const ui::String& url) {
  Form1->Hide();
  Form2->Show();
  Form2->OpenGame(channel, url);
}

void HeadlessTest::Keystroke(int virtualKey, headless::KeyModifiers held, ui::NativeHandle to) {
  platform_->PressKey(virtualKey, held, to);
  app_->Run();
}

void HeadlessTest::Deliver(const ui::TMsg& msg) {
  platform_->Post(msg);
  app_->Run();
}

}  // namespace testing_support
