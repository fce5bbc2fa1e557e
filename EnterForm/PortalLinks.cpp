#include "EnterForm/PortalLinks.h"

#include "EnterForm/EnterForm.h"
#include "channel/ChannelTable.h"

namespace enterform {

std::string PortalScript(const std::string& url) {
  return "window.open('" + url +
         "','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,"
         "scrollbars=yes');";
}

}  // namespace enterform

namespace {
void OpenPortal(TForm1& form, const char* shell::ChannelEntry::*column) {
  if (const shell::ChannelEntry* channel = shell::FindChannel(ChannelId))
    form.RunPageScript(enterform::PortalScript(channel->*column));
}
}  // namespace

void TForm1::RunPageScript(const String& script) {
  WebBrowser1->RunScript(script, RaisePageError);
}

void TForm1::GraphicControl1Click(TObject*) {
  OpenPortal(*this, &shell::ChannelEntry::siteUrl);
}
void TForm1::GraphicControl13Click(TObject*) {
  OpenPortal(*this, &shell::ChannelEntry::rechargeUrl);
}
void TForm1::GraphicControl14Click(TObject*) {
  OpenPortal(*this, &shell::ChannelEntry::supportUrl);
}
void TForm1::GraphicControl15Click(TObject*) {
  OpenPortal(*this, &shell::ChannelEntry::forumUrl);
}
