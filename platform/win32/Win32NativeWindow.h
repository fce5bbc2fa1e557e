#pragma once
// A window of ours: forms, panels and the browser's host window are of our own class; edit,
// button, check box and list box are the system's controls, subclassed. Either way every
// message goes to the NativeHost first, which hands back what it does not handle through
// DefaultHandler (DefWindowProc, or the control's own procedure).
#include <functional>
#include <memory>
#include <optional>

#include "ui/LifeToken.h"
#include "ui/platform/Platform.h"

#include "platform/win32/GdiObjects.h"
#include "platform/win32/MessagePump.h"

namespace ui::win32 {

// One class for every kind of window; ui reaches the form operations only on forms (the
// platform hands out other kinds as NativeWindow).
class Win32NativeWindow : public NativeForm {
 public:
  // With connectHost false, messages get the default handling until ConnectHost: for a window
  // whose owner still has work to do before the host may see it (the browser's).
  Win32NativeWindow(MessagePump& pump, NativeHost& host, HWND parent, const NativeStyle& style,
                    bool connectHost = true);
  Win32NativeWindow(const Win32NativeWindow&) = delete;
  Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;
  ~Win32NativeWindow() override;

  NativeHandle Handle() const override { return hwnd_; }
  void SetBounds(const TRect& r) override;
  TRect GetBounds() const override;
  void SetVisible(bool visible) override;
  void SetText(const String& text) override;
  String GetText() const override;
  void SetEnabled(bool enabled) override;
  void SetColor(Rgb color) override;
  void SetFont(const TFont& font) override;
  void Invalidate() override;
  void Update() override;
  std::unique_ptr<CanvasImpl> CreateCanvas() override;
  void SetFocus() override;
  bool Focused() const override;
  void SetCapture(bool capture) override;
  void BringToFront() override;
  void DefaultHandler(TMessage& message) override;
  void BeginSystemDrag(WindowPart part) override;
  // NativeForm
  void SetColorKey(std::optional<Rgb> key) override;
  void SetWindowState(TWindowState state) override;
  TWindowState WindowState() const override;
  void SetOwner(NativeHandle owner, bool appWindow) override;
  void RunModal() override;
  void EndModal() override;
  void SetCursor(TCursor cursor) override;
  // GetDpiForWindow where Windows has it, otherwise the system's.
  int PixelsPerInch() const override;
  void SetMinSize(TSize minSize) override { style_.minSize = minSize; }

  HWND Hwnd() const { return hwnd_; }
  void ConnectHost() { ready_ = hwnd_ != nullptr; }
  // Called after the host has seen a WM_SIZE (the browser fits its control to the window).
  void OnResized(std::function<void(int width, int height)> hook) { onResized_ = std::move(hook); }
  // Replaces SetFocus (the browser activates its control instead); Focused then also counts
  // the focus being in a window inside this one.
  void OnSetFocus(std::function<void()> hook) { onSetFocus_ = std::move(hook); }
  // Called when the window's form has moved to a monitor of another density, with the new
  // pixels per inch (the browser zooms its page).
  void OnDensityChanged(std::function<void(int pixelsPerInch)> hook) {
    onDensityChanged_ = std::move(hook);
  }

  static void RegisterClasses();
  static LRESULT CALLBACK OwnProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 protected:
  void WriteChecked(bool checked) override;
  bool ReadChecked() const override;
  void WriteItems(const std::vector<String>& items) override;
  void WriteItemHeight(int height) override;

 private:
  static Win32NativeWindow* FromHwnd(HWND hwnd);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);
  // Child notifications arrive at the parent; they belong to the child's host.
  bool RouteToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  LRESULT Reflect(UINT msg, WPARAM wp, LPARAM lp);
  HBRUSH ControlColors(HDC dc);
  void Paint();
  // What a form's system frame adds to its client size (nothing when borderless), at the
  // window's density or at another.
  TSize FrameSize() const;
  TSize FrameSizeFor(int pixelsPerInch) const;
  // The form's monitor changed density: our bounds from the system's suggested window rectangle.
  void DensityChanged(WPARAM wp, const RECT& suggested);
  void Detach();
  // A form keeps the focus of its last active moment, as a dialog does, and tells the
  // in-place objects inside it that it was (de)activated.
  void Activation(WPARAM wp, bool before);

  MessagePump& pump_;
  NativeHost& host_;
  NativeStyle style_;
  HWND hwnd_ = nullptr;
  WNDPROC controlProc_ = nullptr;  // the system control's own procedure, when subclassed
  bool ready_ = false;             // messages reach the host only once it knows the window
  bool reflecting_ = false;
  bool paintedByDefault_ = false;
  bool trackingLeave_ = false;
  bool busy_ = false;  // the busy pointer over the form
  HWND lastFocus_ = nullptr;
  // Set when the modal loop must end; shared with the loop, which outlives a window destroyed
  // by one of the loop's handlers.
  std::shared_ptr<bool> modalDone_;
  std::optional<Rgb> color_;
  std::optional<TFont> fontRecord_;
  Brush colorBrush_;
  Font font_;
  int itemHeight_ = 0;  // a list box's rows; a new font resets them to its own height
  std::function<void(int, int)> onResized_;
  std::function<void()> onSetFocus_;
  std::function<void(int)> onDensityChanged_;
  LifeToken life_;
};

}  // namespace ui::win32
