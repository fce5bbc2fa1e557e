// The script is written for the oldest engine the control may run a page in (no let, no arrow
// functions, no Promise unless the page's engine has one): IE11 has none, so there
// requestPermission answers through its callback alone, unless the page brought a Promise.
// One that cannot be shown (refused, no notification service) hears error, then close.
// window.external is read once, when the script runs, and every call into it carries the key;
// the key is an argument of the outer function only, so no function the page can reach shows
// it in its text. Events the host reports are fired on the objects the page made; a handler's
// error is thrown again from a timer, so the page's own error handling sees it and the other
// handlers still run.
#include "platform/win32/PageNoticeScript.h"

#include <cctype>
#include <string_view>

#include "platform/win32/Win32.h"

namespace ui::win32 {

namespace {

constexpr std::string_view kScript = R"JS((function (ext, key) {
  if (window.__talvorNotice) return;
  var live = {};
  function later(fn) { setTimeout(fn, 0); }
  function permission() {
    try { return ext.noticePermission(key) === 'granted' ? 'granted' : 'denied'; }
    catch (e) { return 'denied'; }
  }
  function run(n, fn, ev) {
    try { fn.call(n, ev); } catch (e) { later(function () { throw e; }); }
  }
  function fire(n, type) {
    var ev = { type: type, target: n, currentTarget: n };
    if (typeof n['on' + type] === 'function') run(n, n['on' + type], ev);
    var list = (n.__listeners[type] || []).slice(0);
    for (var i = 0; i < list.length; i++) run(n, list[i], ev);
  }
  function Notification(title, options) {
    if (!(this instanceof Notification)) throw new TypeError("Notification: use 'new'");
    if (arguments.length < 1) throw new TypeError('Notification: a title is required');
    var o = options || {}, self = this, id = 0;
    this.title = String(title);
    this.body = o.body === undefined ? '' : String(o.body);
    this.tag = o.tag === undefined ? '' : String(o.tag);
    this.onclick = this.onclose = this.onshow = this.onerror = null;
    this.__listeners = {};
    try { id = ext.noticeShow(key, this.title, this.body, this.tag) | 0; } catch (e) { id = 0; }
    this.__id = id;
    if (id > 0) live[id] = this;
    later(function () {
      if (id > 0) { fire(self, 'show'); return; }
      fire(self, 'error');
      fire(self, 'close');
    });
  }
  Notification.prototype.close = function () {
    var id = this.__id, self = this;
    if (!id || !live[id]) return;
    delete live[id];
    try { ext.noticeClose(key, id); } catch (e) {}
    later(function () { fire(self, 'close'); });
  };
  Notification.prototype.addEventListener = function (type, fn) {
    if (typeof fn !== 'function') return;
    var list = this.__listeners[type] || (this.__listeners[type] = []);
    for (var i = 0; i < list.length; i++) if (list[i] === fn) return;
    list.push(fn);
  };
  Notification.prototype.removeEventListener = function (type, fn) {
    var list = this.__listeners[type] || [];
    for (var i = 0; i < list.length; i++) if (list[i] === fn) { list.splice(i, 1); return; }
  };
  Notification.requestPermission = function (callback) {
    var answer = permission();
    if (typeof callback === 'function') later(function () { callback(answer); });
    if (typeof Promise === 'function') return Promise.resolve(answer);
  };
  try { Object.defineProperty(Notification, 'permission', { get: permission, enumerable: true }); }
  catch (e) { Notification.permission = permission(); }
  Notification.maxActions = 0;
  window.Notification = Notification;
  window.__talvorNotice = function (kind, id) {
    var n = live[id];
    if (!n) return;
    if (kind === 2) delete live[id];
    fire(n, kind === 1 ? 'click' : 'close');
  };
})(window.external, '@KEY@');
)JS";

constexpr std::string_view kKeyMark = "@KEY@";

}  // namespace

String NoticeScript(const String& key) {
  String script(kScript);
  String clean;
  for (char c : key)
    if (std::isalnum(static_cast<unsigned char>(c))) clean += c;
  script.replace(script.find(kKeyMark), kKeyMark.size(), clean);
  return script;
}

String NewNoticeKey() {
  unsigned char random[16] = {};
  if (!BCRYPT_SUCCESS(
          BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  String key;
  for (unsigned char b : random) {
    key += kHex[b >> 4];
    key += kHex[b & 15];
  }
  return key;
}

}  // namespace ui::win32
