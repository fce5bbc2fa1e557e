#include "EnterForm/EnterForm.h"

// The login page's hand-off to the game window arrives through these two events; the game
// window does not take games yet, so a navigation passes through unchanged.
void TForm1::WebBrowser1BeforeNavigate2(TObject*, const OleVariant&, OleVariant&, OleVariant&,
                                        OleVariant&, OleVariant&, OleVariant&, bool&) {}

void TForm1::WebBrowser1NavigateComplete2(TObject*, const OleVariant&, const OleVariant&) {}
