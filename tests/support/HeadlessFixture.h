#pragma once
// Starts the real client on the headless platform, one application per test.
#include <gtest/gtest.h>

#include <memory>

#include "CleanCache/CleanCache.h"
#include "EnterForm/EnterForm.h"
#include "GameForm/GameForm.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/TestChannel.h"
#include "ui/Application.h"

namespace testing_support {

class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest();
  ~HeadlessTest() override;

  // Runs the product's start-up up to the message loop (shell::StartClient).
  void StartClient(int channel);
  // Runs start-up the way the entry point does, guard included; returns its exit code.
  int RunClientEntry(int channel);

  headless::HeadlessPlatform& platform() { return *platform_; }
  headless::HeadlessWindow& Native(ui::TWinControl& control);
  headless::HeadlessBrowser& Browser(ui::TWebBrowser& browser);
  headless::HeadlessBrowser& Game() { return Browser(*Form2->WebBrowser1); }
  // Hands a game over the way the launcher does: the launcher hides, the game window opens url.
  void HandOverGame(int channel, const ui::String& url);
  // The user presses a key (modifiers held around it, aimed at to or else at the focus) and
  // the message loop handles it.
  void Keystroke(int virtualKey, headless::KeyModifiers held = {}, ui::NativeHandle to = nullptr);
  // Posts a message as only a Win32 queue holds it (WM_CHAR) and lets the loop handle it.
  void Deliver(const ui::TMsg& msg);

  headless::HeadlessPlatform* platform_;
  std::unique_ptr<ui::TApplication> app_;
};

// A style property of a document's element ("documentElement", "body") in the headless model.
inline ui::String StyleOf(const std::shared_ptr<headless::HeadlessObject>& doc, const char* element,
                          const char* property) {
  return doc->Get(element).Get("style").Get(property).ToString();
}

}  // namespace testing_support
