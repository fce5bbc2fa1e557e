#pragma once
// The cache-clearing dialog; created hidden at start-up and kept for the whole run.
#include "ui/Form.h"

using namespace ui;

class TForm3 : public TForm {
 public:
  explicit TForm3(TComponent* Owner);
};

extern TForm3* Form3;
