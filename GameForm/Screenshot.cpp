// The screenshot key: F2 and "截图" take the page area as the player sees it (at the display's
// own pixels), put it on the clipboard and save it as a PNG in the pictures folder's "Talvor".
// The loop only hands the picture over; encoding and writing happen on PictureSaver's thread.
#include "GameForm/GameForm.h"
#include "GameForm/ScreenshotRules.h"
#include "ui/Application.h"
#include "ui/FileStore.h"
#include "ui/System.h"

namespace {
// How long the title bar says a picture was saved.
constexpr std::uint32_t kSavedNoticeMs = 2000;
}  // namespace

void TForm2::N15Click(TObject*) {
  TakeScreenshot();
}

void TForm2::TakeScreenshot() {
  // Named by the moment of the press, whenever the engine hands the picture over.
  const LocalTime takenAt = LocalTimeNow();
  WebBrowser1->CapturePage(
      [this, takenAt](Pixels picture) { ScreenshotTaken(std::move(picture), takenAt); });
}

void TForm2::ScreenshotTaken(Pixels picture, const LocalTime& takenAt) {
  if (picture.Empty()) return ShowScreenshotError(gameform::NoPictureText());
  PutPictureOnClipboard(picture);
  const std::optional<String> pictures = PicturesFolder();
  if (!pictures) return ShowScreenshotError(gameform::NoPicturesFolderText());
  FShots.Save(std::move(picture), gameform::ScreenshotFolder(*pictures),
              gameform::ScreenshotStem(FChannel, takenAt),
              [this](const gameform::ShotResult& result) { ScreenshotSaved(result); });
}

void TForm2::ScreenshotSaved(const gameform::ShotResult& result) {
  if (result.status == gameform::ShotResult::Status::Saved)
    ShowScreenshotSaved(result.fileName);
  else
    ShowScreenshotError(gameform::ShotFailureText(result));
}

void TForm2::ShowScreenshotError(const String& text) {
  // A message, and the game goes on.
  Application->ShowException(Exception(text));
}

void TForm2::ShowPageTitle(const String& title) {
  if (FShotNotice.Pending())
    FTitleUnderNotice = title;
  else
    Label1->SetCaption(title);
}

void TForm2::ShowScreenshotSaved(const String& fileName) {
  if (!FShotNotice.Pending()) {
    FTitleUnderNotice = Label1->Caption();
    FTitleHiddenUnderNotice = !Label1->Visible();
  }
  // Also where the page's title is never shown (channel 6): the word is the client's own.
  Label1->SetCaption(gameform::ShotSavedText(fileName));
  Label1->Show();
  FShotNotice.Start(kSavedNoticeMs, [this] {
    Label1->SetCaption(FTitleUnderNotice);
    if (FTitleHiddenUnderNotice) Label1->Hide();
  });
}

void TForm2::N16Click(TObject*) {
  const std::optional<String> pictures = PicturesFolder();
  if (!pictures) return ShowScreenshotError(gameform::FolderNotOpenedText({}, {}));
  const String folder = gameform::ScreenshotFolder(*pictures);
  if (const FileFault fault = MakeFolders(folder))
    return ShowScreenshotError(gameform::FolderNotOpenedText(folder, fault));
  if (!OpenFolderView(folder)) ShowScreenshotError(gameform::FolderNotOpenedText(folder, {}));
}
