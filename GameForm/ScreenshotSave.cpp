#include "GameForm/ScreenshotSave.h"

#include "ui/FileStore.h"
#include "ui/System.h"
#include "ui/Timer.h"

namespace gameform {

PictureSaver::~PictureSaver() {
  {
    std::lock_guard held(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void PictureSaver::Save(ui::Pixels picture, std::string folder, std::string stem, Done done) {
  // The loop's share: the picture's buffer changes hands, and the result finds its way back
  // only while this saver lives.
  auto life = life_.Watch();
  Done back = [life, done = std::move(done)](const ShotResult& result) {
    ui::PostToLoop([life, done, result] {
      if (!life.expired()) done(result);
    });
  };
  {
    std::lock_guard held(lock_);
    jobs_.push_back({std::move(picture), std::move(folder), std::move(stem), std::move(back)});
  }
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  wake_.notify_one();
}

void PictureSaver::Finish() {
  std::unique_lock held(lock_);
  idle_.wait(held, [this] { return jobs_.empty() && !busy_; });
}

void PictureSaver::Work() {
  std::unique_lock held(lock_);
  for (;;) {
    wake_.wait(held, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, with nothing left to write
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    held.unlock();
    const ShotResult result = Write(job);
    job.done(result);
    held.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

ShotResult PictureSaver::Write(Job& job) {
  ShotResult result;
  result.folder = job.folder;
  const std::optional<std::string> png = ui::EncodePng(job.picture);
  job.picture = {};  // a large picture's memory goes back before the disk is waited for
  if (!png) {
    result.status = ShotResult::Status::EncodeFailed;
    return result;
  }
  if ((result.fault = ui::MakeFolders(job.folder))) {
    result.status = ShotResult::Status::FolderFailed;
    return result;
  }
  for (int n = 1; n <= kScreenshotNames; ++n) {
    const std::string name = ScreenshotFileName(job.stem, n);
    const ui::NewFileWrite written = ui::WriteNewFileWhole(ui::JoinPath(job.folder, name), *png);
    if (written.status == ui::NewFileWrite::Status::NameTaken) continue;
    if (written.status == ui::NewFileWrite::Status::Failed) {
      result.status = ShotResult::Status::WriteFailed;
      result.fault = written.fault;
    } else {
      result.fileName = name;
    }
    return result;
  }
  result.status = ShotResult::Status::NamesTaken;
  return result;
}

}  // namespace gameform
