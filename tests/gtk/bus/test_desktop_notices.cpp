// The desktop notifications' bus client against a notification service of the test's own on
// a private session bus (a dbus-daemon started for the test program): what it sends, how the
// service's ids and signals map back to the caller's ids, and what happens when the service
// answers late, never, or goes away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/DesktopNotices.h"

namespace {

using ui::DesktopNotice;
using ui::Pixels;
using ui::gtk::DesktopNotices;
using ui::gtk::GRef;

constexpr char kName[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kXml[] = R"xml(<node><interface name="org.freedesktop.Notifications">
 <method name="GetCapabilities"><arg type="as" direction="out"/></method>
 <method name="Notify">
  <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
  <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
  <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
  <arg type="u" direction="out"/>
 </method>
 <method name="CloseNotification"><arg type="u" direction="in"/></method>
</interface></node>)xml";

// Runs the default main context until done() or 5 s; whether done() came true.
template <class Done>
bool Spin(Done done, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}
void SpinFor(int ms) {
  Spin([] { return false; }, ms);
}

// A session bus for the whole program, which can start no service: the client reaches it as
// the session's.
class PrivateBus : public ::testing::Environment {
 public:
  void SetUp() override {
    char config[] = "/tmp/talvor-bus-XXXXXX";
    const int fd = mkstemp(config);
    ASSERT_GE(fd, 0);
    const std::string text =
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    config_ = config;
    const std::string command =
        "dbus-daemon --config-file=" + config_ + " --fork --print-address=1 --print-pid=1";
    pipe_ = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe_);
    char address[512] = {}, pid[32] = {};
    ASSERT_TRUE(fgets(address, sizeof address, pipe_));
    ASSERT_TRUE(fgets(pid, sizeof pid, pipe_));
    address[std::strcspn(address, "\n")] = 0;
    pid_ = std::atoi(pid);
    setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
  }
  void TearDown() override {
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (pipe_) pclose(pipe_);
    if (!config_.empty()) unlink(config_.c_str());
  }

 private:
  std::string config_;
  FILE* pipe_ = nullptr;
  int pid_ = 0;
};
const auto* const bus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

// The service: records what it is asked; holds its answers while told to.
class Service {
 public:
  explicit Service(bool markup) : markup_(markup) {
    // A connection of its own, as another program's.
    bus_ = GRef<GDBusConnection>(g_dbus_connection_new_for_address_sync(
        getenv("DBUS_SESSION_BUS_ADDRESS"),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    node_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable{Call, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(bus_.get(), kPath, node_->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    owner_ = g_bus_own_name_on_connection(bus_.get(), kName, G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
                                          nullptr, nullptr, nullptr);
  }
  ~Service() { Leave(); }
  // Gives up the name, as a service that ends.
  void Leave() {
    if (owner_) g_bus_unown_name(owner_);
    if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
    for (GDBusMethodInvocation* call : held_) g_object_unref(call);
    held_.clear();
    owner_ = registration_ = 0;
    if (node_) g_dbus_node_info_unref(node_);
    node_ = nullptr;
  }
  void Emit(const char* signal, GVariant* args) {
    g_dbus_connection_emit_signal(bus_.get(), nullptr, kPath, kName, signal, args, nullptr);
    g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
  }
  void Hold(bool hold) {
    hold_ = hold;
    if (hold) return;
    const auto held = std::move(held_);
    held_.clear();
    for (GDBusMethodInvocation* call : held) Answer(call);
  }

  struct Notified {
    std::string app, summary, body;
    guint32 replaces;
    std::vector<std::string> actions, hints;
    guint32 id;
  };
  std::vector<Notified> notified;
  std::vector<guint32> closed;
  int capabilitiesAsked = 0;

 private:
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                   GVariant*, GDBusMethodInvocation* call, gpointer self) {
    auto* service = static_cast<Service*>(self);
    g_object_ref(call);
    if (service->hold_)
      service->held_.push_back(call);
    else
      service->Answer(call);
  }
  void Answer(GDBusMethodInvocation* call) {
    const std::string method = g_dbus_method_invocation_get_method_name(call);
    GVariant* args = g_dbus_method_invocation_get_parameters(call);
    if (method == "GetCapabilities") {
      ++capabilitiesAsked;
      const char* caps[] = {"actions", "body", "body-markup"};
      g_dbus_method_invocation_return_value(
          call, g_variant_new("(@as)", g_variant_new_strv(caps, markup_ ? 3 : 2)));
    } else if (method == "Notify") {
      Notified n;
      const char *app, *icon, *summary, *body;
      GVariantIter *actions, *hints;
      gint32 timeout;
      g_variant_get(args, "(&su&s&s&sasa{sv}i)", &app, &n.replaces, &icon, &summary, &body,
                    &actions, &hints, &timeout);
      n.app = app, n.summary = summary, n.body = body;
      const char* s;
      while (g_variant_iter_next(actions, "&s", &s)) n.actions.push_back(s);
      GVariant* value;
      while (g_variant_iter_next(hints, "{&sv}", &s, &value)) {
        n.hints.push_back(s);
        g_variant_unref(value);
      }
      g_variant_iter_free(actions);
      g_variant_iter_free(hints);
      n.id = n.replaces ? n.replaces : next_++;
      notified.push_back(n);
      g_dbus_method_invocation_return_value(call, g_variant_new("(u)", n.id));
    } else {
      guint32 id;
      g_variant_get(args, "(u)", &id);
      closed.push_back(id);
      g_dbus_method_invocation_return_value(call, nullptr);
    }
    g_object_unref(call);
  }

  bool markup_;
  GRef<GDBusConnection> bus_;
  GDBusNodeInfo* node_ = nullptr;
  guint registration_ = 0, owner_ = 0;
  bool hold_ = false;
  std::vector<GDBusMethodInvocation*> held_;
  guint32 next_ = 100;
};

class Host : public ui::TrayIconHost {
 public:
  void TrayClick() override {}
  void TrayDblClick() override {}
  void TrayContextMenu(ui::TPoint) override {}
  void TrayNoticeClicked(int id) override { clicked.push_back(id); }
  void TrayNoticeClosed(int id) override { closed.push_back(id); }
  std::vector<int> clicked, closed;
};

class DesktopNoticesTest : public ::testing::Test {
 protected:
  // The client, once the bus has told it whether the service is there.
  DesktopNotices& Client() {
    if (!client_) {
      client_.emplace();
      SpinFor(300);
    }
    return *client_;
  }
  bool Notify(int id, const std::string& title, const std::string& body, int replaces = 0) {
    return Client().Notify(host_, life_, DesktopNotice{id, title, body}, replaces, icon_);
  }
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  Host host_;
  Pixels icon_{2, 2, std::vector<std::uint32_t>(4, 0xFF336699u)};
  std::optional<DesktopNotices> client_;
};

TEST_F(DesktopNoticesTest, NoServiceShowsNothing) {
  EXPECT_FALSE(Notify(1, "t", "b"));
}

TEST_F(DesktopNoticesTest, SendsTheNoticeAndMapsTheServiceIdsBack) {
  Service service(true);
  ASSERT_TRUE(Notify(7, "战斗 <b>&", "<i>体</i> & 'x' \"y\""));
  ASSERT_TRUE(Spin([&] { return service.notified.size() == 1; }));
  const Service::Notified& n = service.notified[0];
  EXPECT_FALSE(n.app.empty());
  EXPECT_EQ(n.summary, "战斗 <b>&");  // the summary is plain text by the protocol
  EXPECT_EQ(n.body, "&lt;i&gt;体&lt;/i&gt; &amp; &#39;x&#39; &quot;y&quot;");
  EXPECT_EQ(n.actions, (std::vector<std::string>{"default", "打开"}));
  EXPECT_EQ(n.hints, (std::vector<std::string>{"image-data"}));
  EXPECT_EQ(service.capabilitiesAsked, 1);
  SpinFor(100);  // its id comes back
  // Another action, and signals about ids it never showed, are not ours.
  service.Emit("ActionInvoked", g_variant_new("(us)", n.id, "other"));
  service.Emit("ActionInvoked", g_variant_new("(us)", n.id + 1, "default"));
  service.Emit("ActionInvoked", g_variant_new("(us)", n.id, "default"));
  ASSERT_TRUE(Spin([&] { return !host_.clicked.empty(); }));
  service.Emit("NotificationClosed", g_variant_new("(uu)", n.id, 2u));
  ASSERT_TRUE(Spin([&] { return !host_.closed.empty(); }));
  SpinFor(100);
  EXPECT_EQ(host_.clicked, std::vector<int>{7});
  EXPECT_EQ(host_.closed, std::vector<int>{7});
  // Closed on the desktop: withdrawing it asks nothing more.
  Client().Withdraw(host_, 7);
  SpinFor(100);
  EXPECT_TRUE(service.closed.empty());
}

TEST_F(DesktopNoticesTest, AServiceWithoutMarkupGetsTheBodyAsWritten) {
  Service service(false);
  ASSERT_TRUE(Notify(1, "t", "<b>&amp;</b>"));
  ASSERT_TRUE(Spin([&] { return service.notified.size() == 1; }));
  EXPECT_EQ(service.notified[0].body, "<b>&amp;</b>");
}

TEST_F(DesktopNoticesTest, ReplacesAndWithdrawsByTheServiceIds) {
  Service service(true);
  ASSERT_TRUE(Notify(1, "one", ""));
  ASSERT_TRUE(Spin([&] { return service.notified.size() == 1; }));
  SpinFor(100);
  ASSERT_TRUE(Notify(2, "two", "", 1));
  ASSERT_TRUE(Spin([&] { return service.notified.size() == 2; }));
  EXPECT_EQ(service.notified[1].replaces, service.notified[0].id);
  SpinFor(100);
  Client().Withdraw(host_, 1);  // replaced: no longer on the desktop as 1
  Client().Withdraw(host_, 2);
  ASSERT_TRUE(Spin([&] { return !service.closed.empty(); }));
  SpinFor(100);
  EXPECT_EQ(service.closed, std::vector<guint32>{service.notified[1].id});
}

TEST_F(DesktopNoticesTest, OneWithdrawnEarlyNeverStaysOnTheDesktop) {
  Service service(true);
  Client();
  // Still waiting for the service's capabilities: never sent.
  service.Hold(true);
  ASSERT_TRUE(Notify(1, "waiting", ""));
  SpinFor(200);
  Client().Withdraw(host_, 1);
  service.Hold(false);
  SpinFor(300);
  EXPECT_TRUE(service.notified.empty());
  // Sent, its id not come yet: closed when it comes.
  service.Hold(true);
  ASSERT_TRUE(Notify(2, "late", ""));
  SpinFor(200);
  Client().Withdraw(host_, 2);
  service.Hold(false);
  ASSERT_TRUE(Spin([&] { return !service.closed.empty(); }));
  ASSERT_EQ(service.notified.size(), 1u);
  EXPECT_EQ(service.notified[0].summary, "late");
  EXPECT_EQ(service.closed, std::vector<guint32>{service.notified[0].id});
  EXPECT_TRUE(host_.closed.empty());
}

TEST_F(DesktopNoticesTest, ASilentServiceCostsNothingAndItsGoingClosesWhatItShowed) {
  Service service(true);
  ASSERT_TRUE(Notify(1, "shown", ""));
  ASSERT_TRUE(Spin([&] { return service.notified.size() == 1; }));
  SpinFor(100);
  service.Hold(true);
  const auto before = std::chrono::steady_clock::now();
  for (int id = 2; id < 50; ++id) ASSERT_TRUE(Notify(id, "held", ""));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
  service.Leave();
  ASSERT_TRUE(Spin([&] { return !host_.closed.empty(); }));
  EXPECT_EQ(host_.closed.front(), 1);
  // Gone, and nothing on the bus can start it: the next one is not shown.
  SpinFor(200);
  EXPECT_FALSE(Notify(60, "after", ""));
}

TEST_F(DesktopNoticesTest, AHostThatWentHearsNothing) {
  Service service(true);
  ASSERT_TRUE(Notify(1, "t", ""));
  ASSERT_TRUE(Spin([&] { return service.notified.size() == 1; }));
  SpinFor(100);
  Client().WithdrawAll(host_);
  life_.reset();
  service.Emit("ActionInvoked", g_variant_new("(us)", service.notified[0].id, "default"));
  SpinFor(200);
  EXPECT_TRUE(host_.clicked.empty());
  EXPECT_EQ(service.closed, std::vector<guint32>{service.notified[0].id});
}

}  // namespace
