#include "platform/gtk/PageMenu.h"

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

namespace {

struct Label {
  WebKitContextMenuAction action;
  const char* text;
};

constexpr Label kLabels[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, "打开链接"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, "在新窗口中打开链接"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, "链接另存为"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "复制链接地址"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, "在新窗口中打开图片"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, "图片另存为"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "复制图片"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "复制图片地址"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, "在新窗口中打开框架"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "后退"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "前进"},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, "停止"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "刷新"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "复制"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, "剪切"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "粘贴"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, "删除"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "全选"},
    {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, "没有拼写建议"},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, "忽略拼写"},
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, "添加到词典"},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, "忽略语法"},
    {WEBKIT_CONTEXT_MENU_ACTION_BOLD, "粗体"},
    {WEBKIT_CONTEXT_MENU_ACTION_ITALIC, "斜体"},
    {WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE, "下划线"},
    {WEBKIT_CONTEXT_MENU_ACTION_OUTLINE, "轮廓"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, "检查元素"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, "在新窗口中打开视频"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, "在新窗口中打开音频"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "复制视频地址"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "复制音频地址"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, "显示控件"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP, "循环播放"},
    {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, "全屏"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, "播放"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, "暂停"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, "静音"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, "视频另存为"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, "音频另存为"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, "插入表情符号"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "粘贴为纯文本"},
    {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, "字体"},
    {WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, "输入法"},
    {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, "插入 Unicode 控制字符"},
};

void Relabel(WebKitContextMenu* menu);

// The item that replaces item, or nullptr to keep item.
WebKitContextMenuItem* Relabelled(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) return nullptr;
  const char* label = PageMenuLabel(webkit_context_menu_item_get_stock_action(item));
  WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item);
  if (!submenu)
    return label ? webkit_context_menu_item_new_from_stock_action_with_label(
                       webkit_context_menu_item_get_stock_action(item), label)
                 : nullptr;
  Relabel(submenu);
  if (!label) return nullptr;
  // A submenu belongs to one item at a time: take it from the old one first.
  auto keep = GRef<WebKitContextMenu>::Retain(submenu);
  webkit_context_menu_item_set_submenu(item, nullptr);
  return webkit_context_menu_item_new_with_submenu(label, keep.get());
}

void Relabel(WebKitContextMenu* menu) {
  const guint n = webkit_context_menu_get_n_items(menu);
  for (guint i = 0; i < n; ++i) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, i);
    WebKitContextMenuItem* replacement = Relabelled(item);
    if (!replacement) continue;
    webkit_context_menu_remove(menu, item);
    webkit_context_menu_insert(menu, replacement, gint(i));
  }
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  Relabel(menu);
  return FALSE;  // WebKit shows it
}

}  // namespace

const char* PageMenuLabel(WebKitContextMenuAction action) {
  for (const Label& l : kLabels)
    if (l.action == action) return l.text;
  return nullptr;
}

void LabelPageMenus(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
}

}  // namespace ui::gtk
