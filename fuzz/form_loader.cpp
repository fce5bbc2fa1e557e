// The designed-form reader on arbitrary text: it either loads or raises its own error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "shell/Startup.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/FormLoader.h"
#include "ui/StdCtrls.h"

namespace {
class TFuzzForm : public ui::TForm {
 public:
  using TForm::TForm;
  ui::TPanel* Panel1 = nullptr;
  void FormCreate(ui::TObject*) {}
  void Publish(ui::Publisher& p) {
    p.Field("Panel1", Panel1);
    p.Handler("FormCreate", &TFuzzForm::FormCreate);
  }
};

ui::TApplication& App() {
  static ui::TApplication* app = [] {
    ui::SetCurrentPlatform(std::make_unique<headless::HeadlessPlatform>());
    shell::RegisterControls();
    return new ui::TApplication();
  }();
  return *app;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::TApplication& app = App();
  const ui::String text(reinterpret_cast<const char*>(data), size);
  auto form = std::make_unique<TFuzzForm>(&app);
  try {
    ui::LoadFormText(*form, "TFuzzForm", text, "Fuzz.form",
                     [f = form.get()](ui::Publisher& p) { f->Publish(p); });
  } catch (const ui::Exception&) {
  }
  return 0;
}
