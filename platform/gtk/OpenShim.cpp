// Pages hand addresses such as "client://loadgame|http://..." to the host by navigating to
// them, and some do it with window.open(address, '_self'). WebKit's URL parser rejects such an
// address before the host is asked, while a link to it does reach decide-policy untouched.
// So window.open with a target other than a new window and an address the parser rejects
// clicks a link instead. location.href, assign and replace cannot be helped the same way:
// location's members cannot be replaced from script.
#include "platform/gtk/OpenShim.h"

namespace ui::gtk {

namespace {

constexpr char kScript[] = R"JS((() => {
  const open = window.open;
  window.open = function (url, target, features) {
    const name = target === undefined ? '' : String(target);
    // Only absolute addresses (with a scheme) that do not parse on their own.
    let parsed = !/^[a-z][a-z0-9+.-]*:/i.test(String(url));
    try { if (!parsed) parsed = !!new URL(String(url)); } catch (e) {}
    if (parsed || name === '' || name.toLowerCase() === '_blank')
      return open.apply(this, arguments);
    const link = document.createElement('a');
    link.setAttribute('href', String(url));
    link.target = name;
    link.click();
    return null;
  };
})();)JS";

}  // namespace

void AddPageScript(WebKitUserContentManager* manager, const char* source,
                   WebKitUserContentInjectedFrames frames) {
  WebKitUserScript* script = webkit_user_script_new(
      source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void AddOpenShim(WebKitUserContentManager* manager) {
  AddPageScript(manager, kScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
}

}  // namespace ui::gtk
