#include "CleanCache/CleanCache.h"

#include "CleanCache/CleanCacheRules.h"
#include "CleanCache/UrlCachePurge.h"
#include "designed/Form3.h"
#include "ui/FormLoader.h"
#include "ui/System.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* Owner) : TForm(Owner) {
  LoadDesignedForm<designed::Form3Design>(*this);
}

namespace {
// Removes the old plug-in's storage folder where there is one.
cleancache::FlashResult ClearFlashStorage() {
  using cleancache::FlashOutcome;
  const std::optional<String> folder = FlashStorageFolder();
  if (!folder || folder->empty()) return {FlashOutcome::NothingThere, {}};
  const FolderRemoval removal = RemoveFolderTree(*folder);
  switch (removal.outcome) {
    case FolderRemoval::Removed:
      return {FlashOutcome::Cleared, {}};
    case FolderRemoval::Absent:
      return {FlashOutcome::NothingThere, {}};
    case FolderRemoval::Failed:
      break;
  }
  return {FlashOutcome::Failed, removal.error};
}
}  // namespace

void TForm3::Edit1Change(TObject*) {
  const String text = Edit1->Text();
  Button1->SetEnabled(cleancache::ConfirmsPurge(text, AnsiLowerCase(text)));
}

void TForm3::Button1Click(TObject*) {
  if (AnsiLowerCase(Edit1->Text()) != "yes") return;
  SetCursor(crHourGlass);
  if (CheckBox1->Checked()) ClearUrlCache();
  if (CheckBox2->Checked()) ListBox1->AddItem(cleancache::FlashMessage(ClearFlashStorage()));
  SetCursor(crDefault);
}

void TForm3::ClearUrlCache() {
  ListBox1->AddItem(cleancache::PurgeMessage(cleancache::PurgeUrlCache(BrowserUrlCache())));
}
