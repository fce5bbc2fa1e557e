#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <iterator>
#include <utility>

#include "platform/posix/AnsiCodec.h"
#include "ui/Exception.h"

namespace headless {

namespace {
HeadlessPlatform* current = nullptr;

// The codec falls back to ASCII for names iconv does not know; a test naming a wrong code
// page should hear of it instead.
AnsiCodec Codec(const String& name) {
  if (!AnsiCodec::Supports(name)) throw Exception("Unknown code page " + name);
  return AnsiCodec(name);
}
}  // namespace

HeadlessPlatform::HeadlessPlatform() {
  current = this;
}

HeadlessPlatform::~HeadlessPlatform() {
  if (current == this) current = nullptr;
}

HeadlessPlatform& HeadlessPlatform::Current() {
  if (!current) throw Exception("No headless platform");
  return *current;
}

std::unique_ptr<NativeWindow> HeadlessPlatform::CreateNativeWindow(NativeHost& host,
                                                                   NativeWindow* parent,
                                                                   const NativeStyle& style) {
  return std::make_unique<HeadlessWindow>(*this, host, dynamic_cast<HeadlessWindow*>(parent),
                                          style);
}

std::unique_ptr<NativeForm> HeadlessPlatform::CreateNativeForm(NativeHost& host,
                                                               const NativeStyle& style) {
  return std::make_unique<HeadlessWindow>(*this, host, nullptr, style);
}

std::unique_ptr<NativeBrowser> HeadlessPlatform::CreateNativeBrowser(NativeHost& host,
                                                                     BrowserHost& events,
                                                                     NativeWindow& parent) {
  if (BrowserCreationFault) BrowserCreationFault();
  return std::make_unique<HeadlessBrowser>(*this, host, events,
                                           dynamic_cast<HeadlessWindow*>(&parent));
}

void HeadlessPlatform::Unregister(HeadlessWindow* w) {
  std::erase(windows_, w);
}

HeadlessWindow* HeadlessPlatform::Find(NativeHandle h) const {
  for (HeadlessWindow* w : windows_)
    if (w->Handle() == h) return w;
  return nullptr;
}

HeadlessBrowser* HeadlessPlatform::FindBrowser(NativeHandle h) const {
  for (HeadlessBrowser* b : browsers_)
    if (b->Window().Handle() == h) return b;
  return nullptr;
}

void HeadlessPlatform::Dispatch(TMsg& msg) {
  HeadlessWindow* w = Find(msg.hwnd);
  if (!w) return;
  TMessage m{msg.message, msg.wParam, msg.lParam, 0};
  w->Host().NativeMessage(m);
}

bool HeadlessPlatform::Hooked(const MessageFilter* filter, TMsg& msg) {
  return filter && *filter && (*filter)(msg);
}

void HeadlessPlatform::Drain(const MessageFilter* filter) {
  do {
    while (!queue_.empty() && !quit_) {
      Queued q = std::move(queue_.front());
      queue_.pop_front();
      std::visit([&](auto& input) { Deliver(input, filter); }, q);
    }
  } while (!quit_ && calls_.RunDue(tick_));
}

void HeadlessPlatform::AdvanceTime(std::uint32_t ms) {
  const std::uint32_t end = tick_ + ms;
  std::uint32_t due = 0;
  while (calls_.NextDue(due) && std::int32_t(end - due) >= 0) {
    if (std::int32_t(due - tick_) > 0) tick_ = due;
    Drain(&filter_);
  }
  tick_ = end;
  Drain(&filter_);
}

void HeadlessPlatform::Deliver(TMsg& msg, const MessageFilter* filter) {
  if (!Hooked(filter, msg)) Dispatch(msg);
}

void HeadlessPlatform::Deliver(KeyInput& key, const MessageFilter* filter) {
  // Keyboard input goes to the focus as it is when the key is taken, and the key state is the
  // keyboard's from then on, as GTK keeps it; the event's own modifiers are those held before.
  if (!key.window)
    if (HeadlessWindow* focus = HeadlessWindow::FocusedWindow()) key.window = focus->Handle();
  key.wasDown = KeyState(key.virtualKey) < 0;
  key.alt = KeyState(VK_MENU) < 0;
  key.cursor = cursor_;
  keys_[key.virtualKey] = key.down;
  TMsg msg = KeyMessage(key);
  if (Hooked(filter, msg)) return;
  if (HeadlessWindow* w = Find(key.window)) w->Host().NativeKey(key);
}

void HeadlessPlatform::Deliver(const PointerInput& input, const MessageFilter* filter) {
  const bool press = input.action != MouseAction::Up;
  TMsg msg;
  if (press) {
    msg = ButtonMessage({.window = input.window,
                         .button = input.button,
                         .doubleClick = input.action == MouseAction::DoubleClick,
                         .client = input.client,
                         .screen = input.screen,
                         .state = {},
                         .time = input.time});
  } else {
    const TMessage up = MouseUpMessage(input.button, input.client, {});
    msg = {input.window, up.Msg, up.WParam, up.LParam, input.time, input.screen.X, input.screen.Y};
  }
  if (Hooked(filter, msg)) return;
  HeadlessWindow* w = Find(input.window);
  if (!w) return;
  NativeHost& host = w->Host();
  if (!press) return host.NativeMouseUp(input.button, input.client, {});
  // A left press is first hit-tested by its window (forms and panels), as on a desktop.
  if (input.button == MouseButton::Left &&
      (w->Kind() == NativeKind::Form || w->Kind() == NativeKind::Panel)) {
    const WindowPart part = host.NativeHitTest(input.screen);
    if (StartsSystemDrag(part)) return RecordDrag(w, part);
  }
  host.NativeMouseDown(input.button, input.action == MouseAction::DoubleClick, input.client, {});
}

void HeadlessPlatform::Deliver(const WindowReport& report, const MessageFilter*) {
  if (HeadlessWindow* w = Find(report.window)) report.report(w->Host());
}

void HeadlessPlatform::PostKey(int virtualKey, bool down, NativeHandle to) {
  queue_.push_back(KeyInput{.window = to, .virtualKey = virtualKey, .down = down, .time = tick_});
}

void HeadlessPlatform::PressKey(int virtualKey, KeyModifiers held, NativeHandle to) {
  const std::pair<bool, int> modifiers[] = {
      {held.control, VK_CONTROL}, {held.shift, VK_SHIFT}, {held.alt, VK_MENU}};
  for (const auto& [on, key] : modifiers)
    if (on) KeyDown(key, to);
  KeyDown(virtualKey, to);
  KeyUp(virtualKey, to);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
    if (it->first) KeyUp(it->second, to);
}

void HeadlessPlatform::RunMessageLoop(const MessageFilter& filter) {
  filter_ = filter;
  Drain(&filter_);
}

void HeadlessPlatform::ProcessMessages() {
  Drain(&filter_);
}

std::int16_t HeadlessPlatform::KeyState(int virtualKey) {
  const auto it = keys_.find(virtualKey);
  return it != keys_.end() && it->second ? std::int16_t(-128) : std::int16_t(0);
}

std::string HeadlessPlatform::ToAnsi(const String& text) {
  return Codec(codePage_).ToAnsi(text);
}

String HeadlessPlatform::FromAnsi(const std::string& bytes) {
  return Codec(codePage_).FromAnsi(bytes);
}

String HeadlessPlatform::LowerCase(const String& text) {
  std::u32string wide;
  const AnsiCodec utf32Codec("UTF-32LE");
  const std::string utf32 = utf32Codec.ToAnsi(text);
  for (std::size_t i = 0; i + 3 < utf32.size(); i += 4) {
    char32_t c = 0;
    for (int b = 3; b >= 0; --b) c = (c << 8) | static_cast<unsigned char>(utf32[i + b]);
    wide += char32_t(std::towlower(wint_t(c)));
  }
  std::string bytes;
  for (char32_t c : wide)
    for (int b = 0; b < 4; ++b) bytes += char((c >> (8 * b)) & 0xFF);
  return utf32Codec.FromAnsi(bytes);
}

int HeadlessPlatform::TakeGlobalKey(std::uint32_t modifiers, std::uint32_t virtualKey,
                                    std::function<void()> handler) {
  if (GlobalKeysHeldElsewhere) return 0;
  globalKeys_.push_back({nextGlobalKey_, modifiers, virtualKey, std::move(handler)});
  return nextGlobalKey_++;
}

void HeadlessPlatform::ReleaseGlobalKey(int id) {
  std::erase_if(globalKeys_, [id](const GlobalKeyRecord& k) { return k.id == id; });
}

bool HeadlessPlatform::PressGlobalKey(std::uint32_t modifiers, std::uint32_t virtualKey) {
  for (const GlobalKeyRecord& k : globalKeys_) {
    if (k.modifiers != modifiers || k.virtualKey != virtualKey) continue;
    // A copy: the handler may release its own key.
    const std::function<void()> handler = k.handler;
    handler();
    return true;
  }
  return false;
}

void HeadlessPlatform::EndingProcess() {
  std::fprintf(stderr, "headless: ending with %zu desktop-wide keys held\n", globalKeys_.size());
  std::size_t notices = 0;
  for (const HeadlessTrayIcon* icon : trayIcons_) notices += icon->NoticesShown().size();
  std::fprintf(stderr, "headless: ending with %zu notifications on the desktop\n", notices);
}

void HeadlessPlatform::ShowMessageBox(const String& title, const String& text, MessageKind kind) {
  boxes_.push_back({title, text, kind});
}

bool HeadlessPlatform::IsChild(NativeHandle parent, NativeHandle child) {
  const HeadlessWindow* c = Find(child);
  for (const HeadlessWindow* w = c ? c->Parent() : nullptr; w; w = w->Parent())
    if (w->Handle() == parent) return true;
  return false;
}

bool HeadlessPlatform::DialogMessage(NativeHandle window, TMsg& msg) {
  if (msg.hwnd != window && !IsChild(window, msg.hwnd)) return false;
  DialogMessages.push_back(msg);
  Dispatch(msg);
  return true;
}

std::unique_ptr<NativeTrayIcon> HeadlessPlatform::CreateTrayIcon(TrayIconHost& host) {
  return std::make_unique<HeadlessTrayIcon>(*this, host);
}

std::unique_ptr<NativePopupMenu> HeadlessPlatform::CreatePopupMenu(PopupMenuHost& host) {
  return std::make_unique<HeadlessPopupMenu>(*this, host);
}

void HeadlessPlatform::MenuOpened(HeadlessPopupMenu* menu, MenuRecord record) {
  openMenu_ = menu;
  menusShown_.push_back(std::move(record));
}

void HeadlessPlatform::MenuGone(HeadlessPopupMenu* menu) {
  if (openMenu_ == menu) openMenu_ = nullptr;
}

namespace {
// Every item, its submenu's included.
int CountItems(const std::vector<NativeMenuItem>& items) {
  int n = 0;
  for (const NativeMenuItem& item : items) n += 1 + CountItems(item.items);
  return n;
}
}  // namespace

void HeadlessPlatform::ChooseMenuItem(int index) {
  if (!openMenu_) throw Exception("No popup menu is open");
  const int count = CountItems(menusShown_.back().items);
  if (index < 0 || index >= count) throw Exception("The open menu has no such item");
  // The menu closes before the item's handler runs, as on a desktop.
  HeadlessPopupMenu* menu = openMenu_;
  openMenu_ = nullptr;
  menu->Host().MenuItemChosen(index);
}

HeadlessWindow* HeadlessPlatform::WindowAt(TPoint screen) const {
  // Newest top-level windows are in front.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    HeadlessWindow* top = *it;
    if (top->Parent() || !top->IsVisible() || top->IsMinimized()) continue;
    const TRect b = top->GetBounds();
    if (!b.Contains(screen)) continue;
    HeadlessWindow* hit = top;
    // Descend into the front-most child window that contains the point.
    for (bool found = true; found;) {
      found = false;
      for (auto c = windows_.rbegin(); c != windows_.rend(); ++c) {
        HeadlessWindow* child = *c;
        if (child->Parent() != hit || !child->IsVisible()) continue;
        const TPoint o = child->ScreenOrigin();
        if (Bounds(o.X, o.Y, child->GetBounds().Width(), child->GetBounds().Height())
                .Contains(screen)) {
          hit = child;
          found = true;
          break;
        }
      }
    }
    if (hit == top && top->ColorKey()) {
      const Pixels& px = top->Render();
      const std::uint32_t p = px.At(screen.X - b.Left, screen.Y - b.Top);
      if ((p & 0xFFFFFF) == *top->ColorKey()) continue;  // a hole: the point belongs below
    }
    return hit;
  }
  return nullptr;
}

HeadlessWindow* HeadlessPlatform::MouseAt(TPoint screen, MouseAction action, MouseButton button) {
  HeadlessWindow* w = WindowAt(screen);
  cursor_ = screen;
  if (!w) return nullptr;
  const TPoint o = w->ScreenOrigin();
  queue_.push_back(
      PointerInput{w->Handle(), action, button, {screen.X - o.X, screen.Y - o.Y}, screen, tick_});
  return w;
}

HeadlessWindow* HeadlessPlatform::ClickAt(TPoint screen, MouseButton button) {
  HeadlessWindow* w = MouseAt(screen, MouseAction::Down, button);
  if (w) MouseAt(screen, MouseAction::Up, button);
  return w;
}

}  // namespace headless

namespace ui {
std::unique_ptr<Platform> CreateDefaultPlatform() {
  return std::make_unique<headless::HeadlessPlatform>();
}
}  // namespace ui
