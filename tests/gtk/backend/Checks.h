#pragma once
// What the GTK backend's test programs share: a verdict line for the script that runs them
// ("CHECK ok ..." or "CHECK FAILED ..."), and a browser host that counts completed pages.
#include <cstdio>
#include <string>

#include "ui/platform/Platform.h"

namespace backend_test {

inline int failures = 0;

inline void Check(bool ok, const std::string& what) {
  std::printf("CHECK %s %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

// Counts the pages that completed, leaving out the browser's own "about:blank".
struct CompletedPages : ui::BrowserHost {
  int completed = 0;
  void DecideNavigation(const ui::NavigationRequest&, bool, bool&) override {}
  void NavigationCommitted(const ui::String&, bool) override {}
  void NavigationFinished(const ui::String& url, bool) override {
    if (url != "about:blank") ++completed;
  }
  void DownloadComplete() override {}
  void TitleChanged(const ui::String&) override {}
};

}  // namespace backend_test
