#pragma once
#include <optional>
#include <vector>

#include "ui/LifeToken.h"
#include "ui/platform/Platform.h"

namespace headless {

using namespace ui;

class HeadlessPlatform;

// A window that remembers what it was told and paints into memory on request. Forms and child
// windows are of this one class; ui reaches the form operations only on forms.
class HeadlessWindow : public NativeForm {
 public:
  HeadlessWindow(HeadlessPlatform& platform, NativeHost& host, HeadlessWindow* parent,
                 const NativeStyle& style);
  ~HeadlessWindow() override;

  NativeHandle Handle() const override { return const_cast<HeadlessWindow*>(this); }
  void SetBounds(const TRect& r) override { bounds_ = r; }
  TRect GetBounds() const override { return bounds_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  void SetText(const String& text) override;
  String GetText() const override { return text_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  void SetColor(Rgb color) override { color_ = color; }
  void SetFont(const TFont& font) override { font_ = font; }
  void Invalidate() override { ++invalidations_; }
  void Update() override {}
  std::unique_ptr<CanvasImpl> CreateCanvas() override;
  void SetFocus() override;
  bool Focused() const override;
  // The window that has the keyboard focus, if any.
  static HeadlessWindow* FocusedWindow();
  void SetCapture(bool capture) override { captured_ = capture; }
  void BringToFront() override;
  void BeginSystemDrag(WindowPart part) override;
  // NativeForm
  void SetColorKey(std::optional<Rgb> key) override { colorKey_ = key; }
  void SetWindowState(TWindowState state) override;
  TWindowState WindowState() const override { return state_; }
  void SetOwner(NativeHandle owner, bool appWindow) override;
  void RunModal() override;
  void EndModal() override { modal_ = false; }
  void SetCursor(TCursor cursor) override { cursors_.push_back(cursor); }
  int PixelsPerInch() const override { return pixelsPerInch_; }
  void SetMinSize(TSize minSize) override { style_.minSize = minSize; }

  // ---- for tests ----
  NativeHost& Host() const { return host_; }
  HeadlessWindow* Parent() const { return parent_; }
  const NativeStyle& Style() const { return style_; }
  bool IsVisible() const { return visible_; }
  // Visible itself and all its parents.
  bool IsShowing() const;
  bool IsEnabled() const { return enabled_; }
  // Minimised itself, or owned by a minimised form (owned windows go with their owner).
  bool IsMinimized() const;
  HeadlessWindow* Owner() const;
  // What the taskbar shows: forms without an owner, and owned ones that asked for a button.
  bool HasTaskbarButton() const;
  bool IsCaptured() const { return captured_; }
  std::optional<Rgb> ColorKey() const { return colorKey_; }
  const std::vector<String>& Items() const { return items_; }
  int ItemHeight() const { return itemHeight_; }
  // Every pointer shape the form was given, in order.
  const std::vector<TCursor>& Cursors() const { return cursors_; }
  TFont FontSet() const { return font_; }
  int Invalidations() const { return invalidations_; }
  // The user drags the form onto a monitor of another density; the system suggests bounds.
  void MoveToDensity(int pixelsPerInch, const TRect& suggested);
  // The user asks the window manager to close the form (Alt+F4, the taskbar): reported from
  // the queue.
  void AskToClose();
  // The user moves or resizes the form with the window manager: it has these bounds now, and
  // the queue reports a move when the corner moved, then a size change when the size changed,
  // as a drag of the left or top edge is reported.
  void UserSetBounds(const TRect& r);
  // Top-left corner in screen coordinates.
  TPoint ScreenOrigin() const;
  // The user types: sets the text and reports the change as an edit control would.
  void Type(const String& text);
  // The user presses a push button or check box.
  void Press();
  // Paints the whole window's own surface into memory and returns it.
  const Pixels& Render();
  // What immediate drawing has left on the surface since the last Render.
  const Pixels& Surface() const { return surface_; }

 protected:
  void WriteChecked(bool checked) override { checked_ = checked; }
  bool ReadChecked() const override { return checked_; }
  void WriteItems(const std::vector<String>& items) override { items_ = items; }
  void WriteItemHeight(int height) override { itemHeight_ = height; }

  HeadlessPlatform& platform_;

 private:
  NativeHost& host_;
  HeadlessWindow* parent_;
  NativeStyle style_;
  TRect bounds_;
  int pixelsPerInch_;
  bool visible_ = false;
  String text_;
  bool enabled_ = true;
  Rgb color_ = 0;
  TFont font_;
  int invalidations_ = 0;
  bool captured_ = false;
  std::optional<Rgb> colorKey_;
  TWindowState state_ = TWindowState::wsNormal;
  bool modal_ = false;
  bool checked_ = false;
  std::vector<String> items_;
  int itemHeight_ = 0;
  std::vector<TCursor> cursors_;
  Pixels surface_;
  LifeToken life_;
};

}  // namespace headless
