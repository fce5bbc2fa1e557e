#include "platform/headless/HeadlessBrowser.h"

#include <algorithm>

#include "platform/headless/HeadlessPlatform.h"
#include "ui/Exception.h"
#include "ui/PageObjectSteps.h"
#include "ui/platform/WindowCode.h"

namespace headless {

OleVariant HeadlessObject::Get(const String& name) {
  const auto it = Properties.find(name);
  if (it == Properties.end()) throw EOleError("Unknown name: " + name);
  return it->second;
}

void HeadlessObject::Put(const String& name, const OleVariant& value) {
  const auto it = Properties.find(name);
  if (it == Properties.end()) throw EOleError("Unknown name: " + name);
  if (std::find(FailingPuts.begin(), FailingPuts.end(), name) != FailingPuts.end())
    throw EOleError("Could not set '" + name + "'");
  it->second = value;
  ++Puts;
}

OleVariant HeadlessObject::Call(const String& name, const std::vector<OleVariant>& args) {
  if (name == "execScript" && platform_ && args.size() == 2) {
    platform_->ScriptsRun.emplace_back(args[0].ToString(), args[1].ToString());
    return {};
  }
  throw EOleError("Unknown name: " + name);
}

bool HeadlessObject::Supports(OleInterface which) const {
  return std::find(Interfaces.begin(), Interfaces.end(), which) != Interfaces.end();
}

HeadlessBrowser::HeadlessBrowser(HeadlessPlatform& platform, NativeHost& host, BrowserHost& events,
                                 HeadlessWindow* parent)
    : platform_(platform),
      window_(platform, host, parent, NativeStyle{NativeKind::Browser}),
      events_(events) {
  platform_.RegisterBrowser(this);
}

HeadlessBrowser::~HeadlessBrowser() {
  platform_.UnregisterBrowser(this);
}

void HeadlessBrowser::Load(const NavigationRequest& request, HistoryEntry entry) {
  requests_.push_back(request);
  entries_.push_back(entry);
  // The library's own navigations are asked about too, as the original control asks.
  Ask(PageNavigation{request, true, NavigationKind::Other}, Landing{entry, std::nullopt});
}

NavigationVerdict HeadlessBrowser::PageNavigates(const String& url, NavigationKind kind,
                                                 bool topFrame) {
  return Ask(PageNavigation{NavigationRequest{url}, topFrame, kind}, Landing{});
}

std::optional<NavigationVerdict> HeadlessBrowser::PageGoes(int delta) {
  const auto to = std::ptrdiff_t(historyIndex_) + delta;
  if (history_.empty() || delta == 0 || to < 0 || to >= std::ptrdiff_t(history_.size()))
    return std::nullopt;
  const std::size_t entry = std::size_t(to);
  return Ask(PageNavigation{NavigationRequest{history_[entry]}, true, NavigationKind::BackForward},
             Landing{HistoryEntry::Add, entry});
}

NavigationVerdict HeadlessBrowser::Ask(const PageNavigation& navigation, Landing landing) {
  const auto life = Life();
  const NavigationVerdict verdict = events_.NavigationAsked(this, navigation);
  // The handler may have destroyed this browser; a frame's load is not modelled.
  if (life.expired() || verdict != NavigationVerdict::Load || !navigation.topFrame) return verdict;
  pending_ = navigation.request.url;
  landing_ = landing;
  busy_ = true;
  return verdict;
}

void HeadlessBrowser::StopLoading() {
  pending_.reset();
  busy_ = false;
}

void HeadlessBrowser::Record(const String& url) {
  if (landing_.walkedTo) {
    historyIndex_ = *landing_.walkedTo;
  } else if (landing_.entry == HistoryEntry::ReplaceCurrent && !AddsEveryEntry &&
             !history_.empty()) {
    history_[historyIndex_] = url;
  } else {
    if (!history_.empty()) history_.resize(historyIndex_ + 1);
    history_.push_back(url);
    historyIndex_ = history_.size() - 1;
  }
  landing_ = Landing{};
}

void HeadlessBrowser::FinishLoad() {
  if (!pending_) return;
  location_ = *pending_;
  pending_.reset();
  Record(location_);
  owed_.clear();
  events_.NavigationCommitted(location_, true);
  document_ = BuildDocument(location_);
  busy_ = false;
  events_.NavigationFinished(location_, true);
  events_.DownloadComplete();
}

void HeadlessBrowser::CompleteFrame(const String& url) {
  events_.NavigationFinished(url, false);
}

std::shared_ptr<HeadlessObject> HeadlessBrowser::BuildDocument(const String& url) const {
  PageSpec page;
  if (const auto it = platform_.Pages.find(url); it != platform_.Pages.end()) page = it->second;
  auto element = [this] {
    auto style = std::make_shared<HeadlessObject>(&platform_);
    style->Properties = {{"overflow", String()}, {"border", String()}, {"borderWidth", String()}};
    auto e = std::make_shared<HeadlessObject>(&platform_);
    e->Properties["style"] = OleVariant(style);
    return e;
  };
  auto window = std::make_shared<HeadlessObject>(&platform_);
  window->Properties["execScript"] = OleVariant(String("function"));
  auto doc = std::make_shared<HeadlessObject>(&platform_);
  doc->Properties["title"] = OleVariant(page.title);
  doc->Properties["parentWindow"] = OleVariant(window);
  if (page.compatMode) doc->Properties["compatMode"] = OleVariant(*page.compatMode);
  doc->Properties["documentElement"] =
      page.hasDocumentElement ? OleVariant(element()) : OleVariant::Null();
  doc->Properties["body"] = page.hasBody ? OleVariant(element()) : OleVariant::Null();
  if (page.html) doc->Interfaces = {OleInterface::HtmlDocument};
  return doc;
}

OleVariant HeadlessBrowser::Document() const {
  return document_ ? OleVariant(std::static_pointer_cast<AutomationObject>(document_))
                   : OleVariant();
}

void HeadlessBrowser::Answer(std::function<PageAnswer()> request, PageAnswerHandler done) {
  if (!AnswerLater) {
    done(request());
    return;
  }
  owed_.push_back([request = std::move(request), done = std::move(done)] { done(request()); });
}

std::size_t HeadlessBrowser::AnswerPage() {
  std::vector<std::function<void()>> owed = std::move(owed_);
  owed_.clear();
  // From the main loop, as every backend runs window code.
  for (auto& answer : owed) ui::RunWindowCode(answer);
  return owed.size();
}

void HeadlessBrowser::StylePage(const PageStyle& style, PageAnswerHandler done) {
  StyleRequests.push_back(style);
  Answer([this, style] { return StyleThroughObjects(Document(), style); }, std::move(done));
}

void HeadlessBrowser::RunScript(const String& script, PageAnswerHandler done) {
  Answer([this, script] { return RunScriptThroughObjects(Document(), script); }, std::move(done));
}

bool HeadlessBrowser::HasActiveObject() {
  ++ApplicationReads;
  return ApplicationGives == ApplicationAnswer::WithActiveObject;
}

bool HeadlessBrowser::TranslateAccel(const TMsg& msg) {
  Accelerators.push_back(msg.wParam);
  return false;
}

int HeadlessBrowser::PageShowsNotice(const String& origin, const String& title, const String& body,
                                     const String& tag, bool topDocument) {
  const int id = nextNotice_++;
  events_.NotificationShown(PageNotice{id, origin, topDocument, title, body, tag});
  return id;
}

}  // namespace headless
