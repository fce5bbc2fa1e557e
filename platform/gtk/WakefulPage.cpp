#include "platform/gtk/WakefulPage.h"

#include <cstring>

#include "platform/gtk/GObjectPtr.h"

namespace ui::gtk {

namespace {

// The shared settings' values, on a settings object of the view's own (WebKit has no copy).
GRef<WebKitSettings> CopyOf(WebKitSettings* shared) {
  GRef<WebKitSettings> own(webkit_settings_new());
  guint count = 0;
  std::unique_ptr<GParamSpec*, FreeWith<g_free>> properties(
      g_object_class_list_properties(G_OBJECT_GET_CLASS(shared), &count));
  for (guint i = 0; i < count; ++i) {
    const GParamSpec* property = properties.get()[i];
    const GParamFlags flags = property->flags;
    if ((flags & G_PARAM_READWRITE) != G_PARAM_READWRITE ||
        (flags & (G_PARAM_CONSTRUCT_ONLY | G_PARAM_DEPRECATED)))
      continue;
    GValue value = G_VALUE_INIT;
    g_value_init(&value, property->value_type);
    g_object_get_property(G_OBJECT(shared), property->name, &value);
    g_object_set_property(G_OBJECT(own.get()), property->name, &value);
    g_value_unset(&value);
  }
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    webkit_settings_set_feature_enabled(own.get(), feature,
                                        webkit_settings_get_feature_enabled(shared, feature));
  }
  webkit_feature_list_unref(features);
  return own;
}

void Set(WebKitSettings* settings, const char* identifier, bool enabled) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (std::strcmp(webkit_feature_get_identifier(feature), identifier) != 0) continue;
    webkit_settings_set_feature_enabled(settings, feature, enabled);
    found = true;
  }
  webkit_feature_list_unref(features);
  if (!found) g_warning("WebKit has no feature %s: a hidden page may run slower", identifier);
}

constexpr char kMark[] = "talvor-runs-while-hidden";

}  // namespace

void KeepTimersWhileHidden(WebKitWebView* view, bool on) {
  if (on == KeepsTimersWhileHidden(view)) return;
  GRef<WebKitSettings> own = CopyOf(webkit_web_view_get_settings(view));
  // Measured under Xvfb with a 100 ms interval, hidden by F9 or minimised: off, 10 ticks a
  // second; with DOMTimersThrottling or HiddenPageCSSAnimationSuspension off instead, 1. The
  // page still counts as hidden: it draws no frames until shown, and a still page spends less
  // idle CPU hidden than shown.
  Set(own.get(), "HiddenPageDOMTimerThrottling", !on);
  // On the settings, not the view: a window the page opens shares them until it gets its own.
  if (on) g_object_set_data(G_OBJECT(own.get()), kMark, GINT_TO_POINTER(1));
  webkit_web_view_set_settings(view, own.get());
}

bool KeepsTimersWhileHidden(WebKitWebView* view) {
  return g_object_get_data(G_OBJECT(webkit_web_view_get_settings(view)), kMark) != nullptr;
}

}  // namespace ui::gtk
