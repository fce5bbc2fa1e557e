#pragma once
// The controls. Their native windows are the backend's (ui/platform/Platform.h), which this
// header only names: window classes never see the backend's interface.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Component.h"
#include "ui/DesignValue.h"
#include "ui/Events.h"
#include "ui/WindowStyle.h"

namespace ui {

class CanvasImpl;
class NativeHost;
class NativeWindow;
class TWinControl;

// How a control is placed in its parent's client area (inside the parent's padding).
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The inner margin a windowed control keeps free of aligned children.
struct TPadding {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// A window procedure that can be saved and replaced (a control's WindowProc).
using TWndMethod = std::function<void(TMessage& message)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  virtual int Left() const { return bounds_.Left; }
  virtual int Top() const { return bounds_.Top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  virtual void SetBounds(int left, int top, int width, int height);
  virtual TRect BoundsRect() const { return bounds_; }
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  virtual int ClientWidth() const { return Width(); }
  virtual int ClientHeight() const { return Height(); }
  // The screen position of a point given in this control's coordinates.
  TPoint ClientToScreen(TPoint p) const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to the form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);
  const String& Caption() const { return caption_; }
  virtual void SetCaption(const String& caption);
  const TFont& Font() const { return font_; }
  // Gives the control a font of its own: it no longer follows its parent's.
  void SetFont(const TFont& font);
  // Whether the control draws with its parent's font (the default), following its changes.
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont);

  virtual void Invalidate();

  // The pixels per inch this control is laid out at: its form's, 96 when it is on none.
  virtual int PixelsPerInch() const;
  // A length designed at 96 pixels per inch, at this control's pixels per inch.
  int Scaled(int designed) const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // Mouse input, in this control's coordinates; delivered by the windowed parent.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void DblClick();
  virtual void Click();

  // Designed-form loading: false when this class has no such property or event.
  bool SetDesignProperty(const String& name, const DesignValue& value) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;

 protected:
  virtual void BoundsChanged() {}
  virtual void VisibleChanged() {}
  // Lays this control out again for another pixels per inch: its bounds and own font; windowed
  // controls also their padding and children, which they then align again.
  virtual void ChangeScale(int fromPpi, int toPpi);
  // Takes a font, its own or its parent's, without changing ParentFont.
  virtual void ChangeFont(const TFont& font);
  TRect bounds_;
  TAlign align_ = TAlign::alNone;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  String caption_;
  TFont font_;

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  bool parentFont_ = true;
  bool pressedLeft_ = false;
};

// A control without a window of its own: it paints on its parent's surface.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  // Paints through Canvas(); called by the parent's paint, clipped to this control.
  virtual void Paint() {}
  // The canvas of the paint in progress.
  TCanvas& Canvas();
  void PaintOn(TCanvas canvas);
  void Invalidate() override;

 protected:
  // Draws with the canvas of the paint in progress or, outside a paint, right away on the
  // parent's surface.
  void DrawNow(const std::function<void(TCanvas&)>& draw);

 private:
  std::optional<TCanvas> canvas_;
};

// A control with a native window of the platform.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  NativeHandle Handle() const;
  bool HandleAllocated() const { return native_ != nullptr; }
  NativeWindow* Native() const { return native_.get(); }
  // Creates the native windows of this control and its windowed children.
  void CreateHandles();

  const std::vector<TControl*>& Controls() const { return controls_; }
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }
  // Whether Tab stops here (edit boxes, buttons, check boxes and list boxes do by default).
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool stop) { tabStop_ = stop; }
  // Windowed children sorted by tab order.
  std::vector<TWinControl*> TabList() const;

  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetColor(TColor color) override;
  void SetCaption(const String& caption) override;
  void Invalidate() override;
  void Update();
  // Invalidates and paints at once.
  void Repaint();
  virtual void SetFocus();
  bool Focused() const;

  const TPadding& Padding() const { return padding_; }
  void SetPadding(const TPadding& padding);
  // Places the aligned children: top, bottom, left, right, then client, inside the padding.
  void AlignControls();
  void Loaded() override { AlignControls(); }

  // Focus entered this control.
  TNotifyEvent OnEnter;

  // Every message of the control passes through this; by default it is WndProc. Save it and
  // install another to watch a control's messages (the saved one is called for the rest).
  TWndMethod WindowProc;
  // The paint in progress on this control's surface, if any: what a control canvas draws on.
  struct PaintContext {
    CanvasImpl* impl;
    TRect dirty;
  };
  const std::optional<PaintContext>& PaintInProgress() const { return paint_; }

  // Sends a message straight to this control's window procedure.
  std::intptr_t Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
  // The window procedure: overridden to answer messages before the default handling.
  virtual void WndProc(TMessage& message);
  // The platform's own handling of a message.
  void DefaultHandler(TMessage& message);

  bool SetDesignProperty(const String& name, const DesignValue& value) override;
  bool SetDesignEvent(const String& name, const std::any& handler) override;
  void ChangeScale(int fromPpi, int toPpi) override;

 protected:
  friend class TControl;
  // Also passes the font on to the children that follow this control's.
  void ChangeFont(const TFont& font) override;
  // The native window's kind and style (CreateParams in spirit).
  virtual NativeStyle CreateParams();
  // Makes the native window. The pointer owns what has to go for the window to go: the
  // window itself, or the native object built around it (a browser owns its window), hence
  // shared_ptr's aliasing form rather than shared ownership.
  virtual std::shared_ptr<NativeWindow> CreateNative(NativeWindow* parent);
  // Paints this control's own surface: background, then windowless children.
  virtual void PaintWindow(TCanvas& canvas);
  virtual bool PaintsBackground() const { return true; }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  // Pushes every stored property to a newly made native window.
  virtual void InitNative();
  // What the backend reports this control's window's events and paints to (CreateNative
  // hands it to the platform).
  NativeHost& Host();
  // The window system has the control's window on a monitor of another density now (bounds
  // suggested in screen coordinates, at the new density). Forms take it; others ignore it.
  virtual void DensityChanged(int /*pixelsPerInch*/, const TRect& /*suggested*/) {}

 private:
  friend void ReleaseCapture();
  // The NativeHost of this control: the window procedure and NativePaint.
  class Bridge;
  void MouseMessage(TMessage& message);
  // Paints the window's own surface for the backend, through the window procedure.
  void NativePaint(CanvasImpl& canvas, const TRect& dirty);
  void PaintMessage(TMessage& message);
  TGraphicControl* GraphicChildAt(TPoint p) const;
  // The windowed parent whose windowless child took the press, if any.
  static TWinControl* captureHolder_;
  std::unique_ptr<Bridge> host_;  // outlives native_, which reports to it
  std::shared_ptr<NativeWindow> native_;
  TPadding padding_;
  std::optional<PaintContext> paint_;
  bool inPaintMessage_ = false;  // WM_PAINT came as a message; the backend paints next
  bool aligning_ = false;
  std::vector<TControl*> controls_;
  int tabOrder_ = -1;
  bool tabStop_ = false;
  TControl* mouseControl_ = nullptr;    // the windowless child under the pointer
  TControl* captureControl_ = nullptr;  // the windowless child that took the press
};

TMouseButton ButtonOfMessage(std::uint32_t msg);
// Ends the mouse capture that a press on a windowless control took, if any.
void ReleaseCapture();
TCanvas MakeCanvas(CanvasImpl& impl, const TRect& clip);

}  // namespace ui
