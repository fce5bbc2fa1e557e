#pragma once
// Pictures saved off the message loop. The loop hands a picture over (moved, never copied) and
// gets the result back later through the loop; one worker thread encodes and writes them one
// after another, in the order given, so two quick presses give two files in order.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "GameForm/ScreenshotRules.h"
#include "ui/LifeToken.h"
#include "ui/graphics/Pixels.h"

namespace gameform {

class PictureSaver {
 public:
  using Done = std::function<void(const ShotResult&)>;

  PictureSaver() = default;
  PictureSaver(const PictureSaver&) = delete;
  PictureSaver& operator=(const PictureSaver&) = delete;
  // Finishes the pictures given, then ends the worker; results not yet handed back are dropped.
  ~PictureSaver();

  // From the loop: picture is encoded as PNG and written in folder (made when missing) under the
  // first free name of stem (ScreenshotFileName); done runs from the loop afterwards, unless
  // this saver is gone by then.
  void Save(ui::Pixels picture, std::string folder, std::string stem, Done done);
  // Returns once every picture given so far is written or given up (their done may still be
  // waiting for the loop).
  void Finish();

 private:
  struct Job {
    ui::Pixels picture;
    std::string folder, stem;
    Done done;
  };
  void Work();
  static ShotResult Write(Job& job);

  std::mutex lock_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  ui::LifeToken life_;
  // Started with the first picture: most windows never take one.
  std::thread worker_;
};

}  // namespace gameform
