#include "CleanCache/CleanCache.h"

#include "ui/FormLoader.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* Owner) : TForm(Owner) {
  LoadForm(*this, "TForm3", "Form3.form", [](Publisher&) {});
}
