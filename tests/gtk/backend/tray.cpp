// The game window's notification-area icon on the GTK backend, driven by sni_host.py (a panel
// of its own on a private session bus). Modes:
//   probe  reports whether a notification area is there.
//   game   the real game form, shown, then hidden to its icon as "隐藏/显示" does. Commands on
//          stdin: "hide" chooses "隐藏/显示" again, "state" reports the window and the icon,
//          "quit" ends the message loop so that everything is destroyed (leaks are checked).
// Lines starting with "INFO", "STATE" and "EVENT" are for the driver.
#include <gio/gio.h>
#include <glib.h>

#include <cstdio>
#include <string>

#include "GameForm/GameForm.h"
#include "shell/Startup.h"
#include "ui/Application.h"
#include "ui/System.h"
#include "ui/platform/Platform.h"

using namespace ui;

namespace {

guint commands = 0;  // the watch on stdin

// The icon's pixels as the panel should receive them: ARGB bytes, big-endian.
std::string IconDigest(const Pixels& icon) {
  std::string bytes;
  for (const std::uint32_t argb : icon.argb)
    for (const int shift : {24, 16, 8, 0}) bytes += char((argb >> shift) & 0xFF);
  gchar* sum = g_compute_checksum_for_data(
      G_CHECKSUM_SHA1, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string digest = sum;
  g_free(sum);
  return digest;
}

void State() {
  std::printf("STATE window=%d icon=%d\n", int(Form2->Visible()), int(Form2->TrayIcon1->Visible()));
}

gboolean Command(GIOChannel* in, GIOCondition, gpointer) {
  gchar* raw = nullptr;
  if (g_io_channel_read_line(in, &raw, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    commands = 0;
    Application->Terminate();
    return G_SOURCE_REMOVE;
  }
  const std::string line = g_strstrip(raw);
  g_free(raw);
  if (line == "hide") {
    Form2->N2Click(nullptr);
    State();
  } else if (line == "state") {
    State();
  } else if (line == "quit") {
    commands = 0;
    Application->Terminate();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

int Game() {
  TApplication application;
  shell::RegisterControls();
  Application->Initialize();
  Application->CreateForm(Form2);
  Form2->Show();
  const bool available = NotificationAreaAvailable();
  std::printf("INFO tray available=%d\n", int(available));
  std::printf("INFO icon %dx%d sha1 %s\n", Form2->TrayIcon1->Icon().Data().width,
              Form2->TrayIcon1->Icon().Data().height,
              IconDigest(Form2->TrayIcon1->Icon().Data()).c_str());
  if (!available) return 1;
  Form2->N2Click(nullptr);
  State();
  GIOChannel* in = g_io_channel_unix_new(0);
  commands = g_io_add_watch(in, GIOCondition(G_IO_IN | G_IO_HUP), Command, nullptr);
  g_io_channel_unref(in);
  std::printf("READY\n");
  Application->Run();
  if (commands) g_source_remove(commands);
  Form2 = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string mode = argc > 1 ? argv[1] : "";
  SetCurrentPlatform(CreateDefaultPlatform());
  int code = 0;
  if (mode == "probe")
    std::printf("INFO tray available=%d\n", int(CurrentPlatform().NotificationAreaAvailable()));
  else if (mode == "game")
    code = Game();
  SetCurrentPlatform(nullptr);
  std::printf("DONE\n");
  return code;
}
