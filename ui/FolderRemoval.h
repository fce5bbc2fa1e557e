#pragma once
#include "ui/Types.h"

namespace ui {

// What removing a folder tree came to; error says why it failed.
struct FolderRemoval {
  enum Outcome { Removed, Absent, Failed } outcome;
  String error;
};

}  // namespace ui
