#include "GameForm/ScreenshotRules.h"

#include <cstdio>

#include "ui/Messages.h"

namespace gameform {

bool IsScreenshotPress(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return message == ui::WM_KEYDOWN && wParam == ui::VK_F2 && !ui::KeyRepeated(lParam);
}

std::string ScreenshotStem(int channel, const ui::LocalTime& at) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  return "Talvor-" + std::to_string(channel) + "-" + stamp;
}

std::string ScreenshotFileName(const std::string& stem, int n) {
  return n <= 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png";
}

std::string ScreenshotFolder(const std::string& picturesFolder) {
  return ui::JoinPath(picturesFolder, "Talvor");
}

namespace {

std::string FaultText(const ui::FileFault& fault) {
  switch (fault.kind) {
    case ui::FileFault::Kind::NoPermission:
      return "没有写入权限";
    case ui::FileFault::Kind::DiskFull:
      return "磁盘已满";
    case ui::FileFault::Kind::None:
    case ui::FileFault::Kind::Other:
      break;
  }
  return "系统错误 " + std::to_string(fault.code);
}

}  // namespace

std::string ShotFailureText(const ShotResult& result) {
  const std::string cannot = "无法保存截图到 " + result.folder + "：";
  switch (result.status) {
    case ShotResult::Status::Saved:
      return {};
    case ShotResult::Status::EncodeFailed:
      return "截图失败：无法把画面编码为PNG图片，没有保存文件。";
    case ShotResult::Status::FolderFailed:
      return cannot + "无法创建文件夹，" + FaultText(result.fault) + "。";
    case ShotResult::Status::WriteFailed:
      return cannot + FaultText(result.fault) + "。";
    case ShotResult::Status::NamesTaken:
      return cannot + "同一秒内的截图文件名已全部被占用。";
  }
  return {};
}

std::string ShotSavedText(const std::string& fileName) {
  return "截图已保存 " + fileName;
}

std::string NoPictureText() {
  return "截图失败：浏览器没有给出游戏画面（页面可能还没有显示），没有保存文件。";
}

std::string NoPicturesFolderText() {
  return "截图失败：系统没有给出图片文件夹，没有保存文件。";
}

std::string FolderNotOpenedText(const std::string& folder, const ui::FileFault& fault) {
  if (folder.empty()) return "无法打开截图文件夹：系统没有给出图片文件夹。";
  const std::string cannot = "无法打开截图文件夹 " + folder + "：";
  if (fault) return cannot + "无法创建文件夹，" + FaultText(fault) + "。";
  return cannot + "系统没有可以打开文件夹的程序。";
}

}  // namespace gameform
