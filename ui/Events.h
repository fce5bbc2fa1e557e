/*
 * Defines the handler signatures of the library's events as std::function types, so an event
 * without a handler is empty and has to be tested before it is called. Parameters passed by
 * non-const reference, such as Handled and Cancel, carry the handler's answer back.
 */
#pragma once
#include <functional>

#include "ui/Automation.h"
#include "ui/Messages.h"

namespace ui {

// Declaring it is enough, as the signatures only use pointers to it.
class TObject;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;  // MK_ flags

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;

using TBeforeNavigate2Event = std::function<void(
    TObject* ASender, const OleVariant& pDisp, OleVariant& URL, OleVariant& Flags,
    OleVariant& TargetFrameName, OleVariant& PostData, OleVariant& Headers, bool& Cancel)>;
using TNavigateComplete2Event =
    std::function<void(TObject* ASender, const OleVariant& pDisp, const OleVariant& URL)>;
using TDocumentCompleteEvent = TNavigateComplete2Event;
using TTitleChangeEvent = std::function<void(TObject* ASender, const String& Text)>;

}  // namespace ui
