// WebKit answers from its network process asynchronously; the cache calls are synchronous, so
// each waits in a nested main-loop iteration (with deliveries to the library held, see
// DeliveryGate.h) until the answer or a timeout. The purge runs inside its modal dialog.
#include "platform/gtk/WebsiteCache.h"

#include <webkit2/webkit2.h>

#include <memory>

#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/Runtime.h"
#include "platform/gtk/WebContext.h"

namespace ui::gtk {

namespace {

constexpr guint kTimeoutMs = 10000;  // the first call may start the network process
// The status the cache dialog tells when WebKit did not list its caches: the number of a cache
// one may not read, as the Windows client tells it.
constexpr std::uint32_t kUnreadable = 5;
// Fetch and remove both pass this mask, so deleting an entry clears just the kinds of data that
// got it listed.
constexpr auto kCaches =
    WebKitWebsiteDataTypes(WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_MEMORY_CACHE);

// Owns the list a fetch returns: the destructor drops a reference on each item and frees the
// nodes. Copying is disabled because two owners would free the same list twice.
struct DataList {
  GList* list = nullptr;
  DataList() = default;
  DataList(const DataList&) = delete;
  DataList& operator=(const DataList&) = delete;
  ~DataList() {
    g_list_free_full(list, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
  }
};

// Shared by the waiting caller and the library callback. The callback sets done last, after ok and
// data, and done without ok means the operation failed.
struct Answer {
  bool done = false;
  bool ok = false;
  DataList data;
};

using Holder = std::shared_ptr<Answer>;

// Runs start(cancellable, user data for its callback) and waits for the callback.
template <typename Start>
Holder Await(Start start) {
  auto answer = std::make_shared<Answer>();
  GRef<GCancellable> cancel(g_cancellable_new());
  // The callback gets its own heap-allocated shared_ptr, which it takes over and deletes. If the
  // wait times out and the caller drops its copy, the Answer still exists when the late callback
  // writes to it.
  start(cancel.get(), new Holder(answer));
  TheRuntime().gate.WaitFor(answer->done, kTimeoutMs);
  // Cancelling only asks the operation to end early. Its callback still runs later, with an error,
  // and frees the Holder then.
  if (!answer->done) g_cancellable_cancel(cancel.get());
  return answer;
}

WebKitWebsiteDataManager* Manager() {
  return TheRuntime().Web().Data();
}

// The origins with cached data now; nullptr when WebKit did not answer.
Holder Fetch() {
  return Await([](GCancellable* cancel, gpointer data) {
    webkit_website_data_manager_fetch(
        Manager(), kCaches, cancel,
        [](GObject* source, GAsyncResult* result, gpointer p) {
          std::unique_ptr<Holder> holder(static_cast<Holder*>(p));
          GError* error = nullptr;
          (*holder)->data.list = webkit_website_data_manager_fetch_finish(
              WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
          (*holder)->ok = !error;
          GErrorPtr drop(error);
          (*holder)->done = true;
        },
        data);
  });
}

}  // namespace

UrlCacheListing WebsiteCache::Entries() {
  Holder answer = Fetch();
  if (!answer->done || !answer->ok) return {{}, kUnreadable};
  UrlCacheListing listing;
  for (GList* l = answer->data.list; l; l = l->next)
    listing.entries.push_back(
        {webkit_website_data_get_name(static_cast<WebKitWebsiteData*>(l->data)), false});
  return listing;
}

CacheRemoval WebsiteCache::Remove(const std::string& sourceUrl) {
  Holder listed = Fetch();
  if (!listed->done || !listed->ok) return CacheRemoval::Failed;
  GList* match = nullptr;
  for (GList* l = listed->data.list; l && !match; l = l->next)
    if (sourceUrl == webkit_website_data_get_name(static_cast<WebKitWebsiteData*>(l->data)))
      match = l;
  if (!match) return CacheRemoval::AlreadyGone;
  GList one{match->data, nullptr, nullptr};
  Holder removed = Await([&](GCancellable* cancel, gpointer data) {
    webkit_website_data_manager_remove(
        Manager(), kCaches, &one, cancel,
        [](GObject* source, GAsyncResult* result, gpointer p) {
          std::unique_ptr<Holder> holder(static_cast<Holder*>(p));
          GError* error = nullptr;
          (*holder)->ok = webkit_website_data_manager_remove_finish(
              WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
          GErrorPtr drop(error);
          (*holder)->done = true;
        },
        data);
  });
  return removed->done && removed->ok ? CacheRemoval::Removed : CacheRemoval::Failed;
}

}  // namespace ui::gtk
