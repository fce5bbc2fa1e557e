#pragma once
#include <map>
#include <memory>

#include "platform/headless/HeadlessWindow.h"

namespace headless {

// How a scripted page looks to code that reaches it by name.
struct PageSpec {
  String title;
  // Absent: the document has no compatMode property (not an HTML document).
  std::optional<String> compatMode = String("CSS1Compat");
  bool hasBody = true;
  bool hasDocumentElement = true;
  bool html = true;
};

// An object of a scripted page: named properties, some of them objects.
class HeadlessObject : public AutomationObject {
 public:
  explicit HeadlessObject(HeadlessPlatform* platform = nullptr) : platform_(platform) {}
  OleVariant Get(const String& name) override;
  void Put(const String& name, const OleVariant& value) override;
  OleVariant Call(const String& name, const std::vector<OleVariant>& args) override;
  bool Supports(OleInterface which) const override;

  std::map<String, OleVariant> Properties;
  std::vector<OleInterface> Interfaces;
  // A put on one of these names fails, as a read-only or failing property would.
  std::vector<String> FailingPuts;
  int Puts = 0;

 private:
  HeadlessPlatform* platform_;
};

// A scripted browser in a child window of its own.
class HeadlessBrowser : public NativeBrowser {
 public:
  HeadlessBrowser(HeadlessPlatform& platform, NativeHost& host, BrowserHost& events,
                  HeadlessWindow* parent);
  ~HeadlessBrowser() override;

  HeadlessWindow& Window() override { return window_; }
  bool Busy() override { return busy_; }
  void SetControlVisible(bool visible) override { controlVisible_ = visible; }
  void SetRunsWhileHidden(bool on) override { runsWhileHidden_ = on; }
  void SetPageZoom(int percent) override { PageZoom = percent; }
  // The player's zoom the control was last given; 0 for never.
  int PageZoom = 0;
  // The user turns the wheel over the page with Ctrl held (an engine that takes the wheel).
  void CtrlWheel(int steps) { events_.ZoomWheel(steps); }
  String LocationURL() override { return location_; }
  // Answered from the document model at once, or later (AnswerLater).
  void StylePage(const PageStyle& style, PageAnswerHandler done) override;
  void RunScript(const String& script, PageAnswerHandler done) override;
  bool HasActiveObject() override;
  // Records the key and reports it not translated.
  bool TranslateAccel(const TMsg& msg) override;

 protected:
  void Load(const NavigationRequest& request, HistoryEntry entry) override;
  void StopLoading() override;

 public:
  // ---- for tests ----
  // Every navigation asked of the control, in order, and how each goes into the history.
  const std::vector<NavigationRequest>& Requests() const { return requests_; }
  const std::vector<HistoryEntry>& Entries() const { return entries_; }
  // The page navigates by itself (a link, a form, a script; in a frame unless topFrame): the
  // before-navigation event fires, and the address is pending unless the verdict refuses it.
  NavigationVerdict PageNavigates(const String& url, NavigationKind kind = NavigationKind::Link,
                                  bool topFrame = true);
  // The page walks its history (history.go(delta), the back key): asked as a back/forward
  // navigation to that entry; nothing when there is none.
  std::optional<NavigationVerdict> PageGoes(int delta);
  // The pages the history holds, oldest first, and the one shown.
  const std::vector<String>& History() const { return history_; }
  std::size_t HistoryIndex() const { return historyIndex_; }
  // The engine cannot put a page in the current one's place (WebKit): every load adds an entry.
  bool AddsEveryEntry = false;
  // The pending navigation completes: navigate-complete, document-complete, download-complete.
  void FinishLoad();
  // A frame's document completes while the page is still loading (not the top frame).
  void CompleteFrame(const String& url);
  void SetBusy(bool busy) { busy_ = busy; }
  bool ControlVisible() const { return controlVisible_; }
  bool RunsWhileHidden() const { return runsWhileHidden_; }
  const std::optional<String>& Pending() const { return pending_; }
  // The loaded document's object tree (null before any load).
  std::shared_ptr<HeadlessObject> DocumentObject() const { return document_; }
  void SetDocument(std::shared_ptr<HeadlessObject> document) { document_ = std::move(document); }
  BrowserHost& Events() const { return events_; }
  // Keys offered to the accelerator translation, in order.
  std::vector<std::uintptr_t> Accelerators;
  // The page requests, in order.
  std::vector<PageStyle> StyleRequests;
  // The page answers only when AnswerPage is called, as a page in another process does; a new
  // document drops the answers still owed for the old one.
  bool AnswerLater = false;
  // Answers every request still owed, in order; how many there were.
  std::size_t AnswerPage();
  // What the control's application object offers: the in-place active object (the default),
  // an object without it, or no object.
  enum class ApplicationAnswer { WithActiveObject, WithoutActiveObject, Null };
  ApplicationAnswer ApplicationGives = ApplicationAnswer::WithActiveObject;
  int ApplicationReads = 0;

  // ---- pictures (the screenshot key) ----
  // Gives PagePicture (empty: the engine gives none), at once, or with CaptureLater when
  // AnswerCapture is called, as an engine that renders elsewhere does.
  void CapturePage(std::function<void(Pixels)> done) override;
  Pixels PagePicture;
  bool CaptureLater = false;
  int Captures = 0;
  // Gives every capture still owed; how many there were.
  std::size_t AnswerCapture();

 private:
  std::vector<std::function<void(Pixels)>> capturesOwed_;

 public:
  // ---- end pictures ----

 private:
  std::shared_ptr<HeadlessObject> BuildDocument(const String& url) const;
  HeadlessPlatform& platform_;
  HeadlessWindow window_;
  BrowserHost& events_;
  std::vector<NavigationRequest> requests_;
  std::vector<HistoryEntry> entries_;
  std::optional<String> pending_;
  // Where the pending load goes in the history: a new entry, the current one's place, or the
  // entry a walk through the history reached.
  struct Landing {
    HistoryEntry entry = HistoryEntry::Add;
    std::optional<std::size_t> walkedTo;
  } landing_;
  std::vector<String> history_;
  std::size_t historyIndex_ = 0;
  NavigationVerdict Ask(const PageNavigation& navigation, Landing landing);
  void Record(const String& url);
  String location_;
  bool busy_ = false;
  bool controlVisible_ = true;
  bool runsWhileHidden_ = false;
  std::shared_ptr<HeadlessObject> document_;
  // Requests owed an answer while AnswerLater: each carried out when answered.
  std::vector<std::function<void()>> owed_;
  OleVariant Document() const;
  void Answer(std::function<PageAnswer()> request, PageAnswerHandler done);
};

}  // namespace headless
