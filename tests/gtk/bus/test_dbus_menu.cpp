// The notification-area menu as a panel reads and drives it, over a private peer-to-peer
// connection (no bus daemon, no display): every method of the interface, its properties, and
// the answers for ids and names it does not have.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gtk/DbusMenu.h"

namespace {

using ui::NativeMenuItem;
using ui::gtk::DbusMenu;
using ui::gtk::GRef;

constexpr char kPath[] = "/Menu";
constexpr char kInterface[] = "com.canonical.dbusmenu";

// What came back: the reply's text, or the error's D-Bus name.
struct Answer {
  std::string reply;
  std::string error;
};

class DbusMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const GRef<GSocketConnection> serverEnd = Wrap(fds[0]), clientEnd = Wrap(fds[1]);
    gchar* guid = g_dbus_generate_guid();
    GDBusConnection* client = nullptr;
    // Both ends authenticate at once, so one of them on a thread of its own.
    std::thread other([&] {
      client = g_dbus_connection_new_sync(G_IO_STREAM(clientEnd.get()), nullptr,
                                          G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr,
                                          nullptr, nullptr);
    });
    server_ = GRef<GDBusConnection>(g_dbus_connection_new_sync(
        G_IO_STREAM(serverEnd.get()), guid,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_SERVER |
                             G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_ALLOW_ANONYMOUS),
        nullptr, nullptr, nullptr));
    other.join();
    g_free(guid);
    client_ = GRef<GDBusConnection>(client);
    ASSERT_TRUE(server_ && client_);
    menu_.emplace(
        server_.get(), kPath, [this] { return items_; },
        [this](int index) { chosen_.push_back(index); });
    g_dbus_connection_signal_subscribe(
        client_.get(), nullptr, kInterface, "LayoutUpdated", kPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* args,
           gpointer self) {
          static_cast<DbusMenuTest*>(self)->layoutUpdates_.push_back(Text(args));
        },
        this, nullptr);
  }
  void TearDown() override {
    menu_.reset();
    if (client_) g_dbus_connection_close_sync(client_.get(), nullptr, nullptr);
  }

  static GRef<GSocketConnection> Wrap(int fd) {
    const GRef<GSocket> socket(g_socket_new_from_fd(fd, nullptr));
    return GRef<GSocketConnection>(g_socket_connection_factory_create_connection(socket.get()));
  }
  static std::string Text(GVariant* v) {
    gchar* text = g_variant_print(v, TRUE);
    std::string out = text;
    g_free(text);
    return out;
  }

  // Calls method with args (a GVariant text) and waits for the answer, the menu's side
  // answering from this thread's main context.
  Answer Call(const char* interface, const char* method, const char* args) {
    GVariant* parameters = g_variant_parse(nullptr, args, nullptr, nullptr, nullptr);
    EXPECT_TRUE(parameters) << args;
    std::optional<Answer> answer;
    g_dbus_connection_call(
        client_.get(), nullptr, kPath, interface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* bus, GAsyncResult* result, gpointer out) {
          GError* error = nullptr;
          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
          Answer a;
          if (reply) {
            a.reply = Text(reply);
            g_variant_unref(reply);
          } else {
            gchar* name = g_dbus_error_get_remote_error(error);
            a.error = name ? name : error->message;
            g_free(name);
            g_error_free(error);
          }
          *static_cast<std::optional<Answer>*>(out) = a;
        },
        &answer);
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    // Let what the menu does after its reply (signals, choices) arrive too.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return *answer;
  }
  Answer Menu(const char* method, const char* args) { return Call(kInterface, method, args); }

  std::vector<NativeMenuItem> items_{{"刷新", "F5"}, {"-", ""}, {"退出(&X)", ""}};
  std::vector<int> chosen_;
  std::vector<std::string> layoutUpdates_;
  GRef<GDBusConnection> server_, client_;
  std::optional<DbusMenu> menu_;
};

constexpr char kInvalidArgs[] = "org.freedesktop.DBus.Error.InvalidArgs";

void ExpectAnswer(const Answer& got, const Answer& want) {
  EXPECT_EQ(got.reply, want.reply);
  EXPECT_EQ(got.error, want.error);
}

TEST_F(DbusMenuTest, LayoutAndPropertiesAsAPanelReadsThem) {
  struct Case {
    const char* method;
    const char* args;
    Answer answer;
  };
  const Case cases[] = {
      {"GetLayout",
       "(0, -1, @as [])",
       {"(uint32 1, (0, {'children-display': <'submenu'>}, [<(1, {'label': <'刷新'>, "
        "'shortcut': <[['F5']]>}, @av [])>, <(2, {'type': <'separator'>}, @av [])>, <(3, "
        "{'label': <'退出(_X)'>}, @av [])>]))",
        ""}},
      {"GetLayout", "(0, 0, ['label'])", {"(uint32 1, (0, @a{sv} {}, @av []))", ""}},
      {"GetLayout", "(3, -1, ['label'])", {"(uint32 1, (3, {'label': <'退出(_X)'>}, @av []))", ""}},
      {"GetLayout", "(4, -1, @as [])", {"", kInvalidArgs}},
      {"GetGroupProperties",
       "(@ai [], ['type'])",
       {"([(0, @a{sv} {}), (1, {}), (2, {'type': <'separator'>}), (3, {})],)", ""}},
      {"GetGroupProperties", "([1, 9, -1], ['label'])", {"([(1, {'label': <'刷新'>})],)", ""}},
      {"GetProperty", "(1, 'label')", {"(<'刷新'>,)", ""}},
      {"GetProperty", "(1, 'type')", {"", kInvalidArgs}},
      {"GetProperty", "(7, 'label')", {"", kInvalidArgs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + c.args);
    ExpectAnswer(Menu(c.method, c.args), c.answer);
  }
  struct Property {
    const char* name;
    Answer answer;
  };
  const Property properties[] = {
      {"Version", {"(<uint32 3>,)", ""}}, {"TextDirection", {"(<'ltr'>,)", ""}},
      {"Status", {"(<'normal'>,)", ""}},  {"IconThemePath", {"(<@as []>,)", ""}},
      {"Nothing", {"", kInvalidArgs}},
  };
  for (const Property& p : properties) {
    SCOPED_TRACE(p.name);
    const std::string args = std::string("('") + kInterface + "', '" + p.name + "')";
    ExpectAnswer(Call("org.freedesktop.DBus.Properties", "Get", args.c_str()), p.answer);
  }
  EXPECT_EQ(Menu("NoSuchMethod", "()").error, "org.freedesktop.DBus.Error.UnknownMethod");
  EXPECT_TRUE(chosen_.empty());
}

TEST_F(DbusMenuTest, OnlyAClickOnAnItemChoosesItAndUnknownIdsAreNamed) {
  struct Case {
    const char* method;
    const char* args;
    Answer answer;
    std::vector<int> chosen;  // indexes chosen by this call
  };
  const Case cases[] = {
      {"Event", "(3, 'clicked', <0>, uint32 0)", {"()", ""}, {2}},
      {"Event", "(1, 'hovered', <0>, uint32 0)", {"()", ""}, {}},
      {"Event", "(0, 'clicked', <0>, uint32 0)", {"()", ""}, {}},
      {"Event", "(4, 'clicked', <0>, uint32 0)", {"", kInvalidArgs}, {}},
      {"EventGroup",
       "([(1, 'clicked', <0>, uint32 0), (8, 'clicked', <0>, uint32 0), (3, 'opened', <0>, "
       "uint32 0), (2, 'clicked', <0>, uint32 0)],)",
       {"([8],)", ""},
       {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + c.args);
    chosen_.clear();
    ExpectAnswer(Menu(c.method, c.args), c.answer);
    EXPECT_EQ(chosen_, c.chosen);
  }
}

TEST_F(DbusMenuTest, AChangedMenuIsANewRevisionAnnouncedBeforeItShows) {
  EXPECT_EQ(Menu("AboutToShow", "(0,)").reply, "(false,)");
  EXPECT_EQ(Menu("AboutToShowGroup", "([0],)").reply, "(@ai [], @ai [])");
  EXPECT_TRUE(layoutUpdates_.empty());
  items_[0].caption = "刷新游戏";
  EXPECT_EQ(Menu("AboutToShow", "(0,)").reply, "(true,)");
  EXPECT_EQ(layoutUpdates_, std::vector<std::string>{"(uint32 2, 0)"});
  items_.pop_back();
  EXPECT_EQ(Menu("AboutToShowGroup", "([0],)").reply, "([0], @ai [])");
  EXPECT_EQ(layoutUpdates_.back(), "(uint32 3, 0)");
  // The layout read after the change is the new one, under the revision announced.
  EXPECT_EQ(Menu("GetLayout", "(0, 1, ['label'])").reply,
            "(uint32 3, (0, @a{sv} {}, [<(1, {'label': <'刷新游戏'>}, @av [])>, <(2, @a{sv} {}, "
            "@av [])>]))");
  // A shortcut change alone is a new revision too; the same items again are not.
  items_[0].shortCut = "F6";
  EXPECT_EQ(Menu("AboutToShow", "(0,)").reply, "(true,)");
  EXPECT_EQ(Menu("AboutToShow", "(0,)").reply, "(false,)");
  EXPECT_EQ(layoutUpdates_.size(), 3u);
}

}  // namespace
