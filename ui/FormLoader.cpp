#include "ui/FormLoader.h"

#include <cctype>
#include <limits>

#include "ui/DesignScale.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/Resources.h"
#include "ui/StdCtrls.h"
#include "ui/TrayIcon.h"
#include "ui/WebBrowser.h"

namespace ui {

namespace {

// Built on first use, so a class can be registered during static initialisation whatever the order
// of the source files.
std::map<String, ControlFactory>& Registry() {
  static std::map<String, ControlFactory> registry = [] {
    std::map<String, ControlFactory> r;
    r["TPanel"] = [](TComponent* o) { return new TPanel(o); };
    r["TLabel"] = [](TComponent* o) { return new TLabel(o); };
    r["TImage"] = [](TComponent* o) { return new TImage(o); };
    r["TEdit"] = [](TComponent* o) { return new TEdit(o); };
    r["TButton"] = [](TComponent* o) { return new TButton(o); };
    r["TCheckBox"] = [](TComponent* o) { return new TCheckBox(o); };
    r["TListBox"] = [](TComponent* o) { return new TListBox(o); };
    r["TWebBrowser"] = [](TComponent* o) { return new TWebBrowser(o); };
    r["TPopupMenu"] = [](TComponent* o) { return new TPopupMenu(o); };
    r["TMenuItem"] = [](TComponent* o) { return new TMenuItem(o); };
    r["TTrayIcon"] = [](TComponent* o) { return new TTrayIcon(o); };
    return r;
  }();
  return registry;
}

// An error that already names its file and line.
class LocatedError : public EResourceError {
 public:
  using EResourceError::EResourceError;
};

// Properties whose numbers are lengths in pixels as designed (at 96 per inch): they are laid
// out at the form's pixels per inch as they are read.
bool IsDesignedLength(const String& property) {
  static const char* const lengths[] = {"Left",
                                        "Top",
                                        "Width",
                                        "Height",
                                        "ClientWidth",
                                        "ClientHeight",
                                        "Font.Height",
                                        "Padding.Left",
                                        "Padding.Top",
                                        "Padding.Right",
                                        "Padding.Bottom",
                                        "Constraints.MinWidth",
                                        "Constraints.MinHeight",
                                        "ItemHeight"};
  for (const char* length : lengths)
    if (property == length) return true;
  return false;
}

enum class Tok { Ident, Number, Text, Colon, Equals, Open, Close, End };

// text is filled for names and quoted texts, number for numbers; line is where the token starts,
// for error messages.
struct Token {
  Tok kind;
  String text;
  std::int64_t number = 0;
  int line = 0;
};

// Holds references to the text and the file name, so both must outlive it.
class Lexer {
 public:
  Lexer(const String& text, const String& file) : s_(text), file_(file) {}

  Token Next() {
    SkipSpace();
    Token t{Tok::End, {}, 0, line_};
    // At the end of the text each further call gives End again, so the parser can look ahead
    // without a check.
    if (pos_ >= s_.size()) return t;
    const char c = s_[pos_];
    if (c == ':' || c == '=' || c == '{' || c == '}') {
      ++pos_;
      t.kind = c == ':' ? Tok::Colon : c == '=' ? Tok::Equals : c == '{' ? Tok::Open : Tok::Close;
      return t;
    }
    if (c == '"') return ReadText(t);
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return ReadNumber(t);
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const std::size_t start = pos_;
      // A dot is part of a name, which makes Constraints.MinWidth a single token. The casts are
      // needed because the character tests do not accept negative values, which bytes above 127
      // can be in a plain char.
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) ||
                                  s_[pos_] == '_' || s_[pos_] == '.'))
        ++pos_;
      t.kind = Tok::Ident;
      t.text = s_.substr(start, pos_ - start);
      return t;
    }
    Fail(line_, String("unexpected character '") + c + "'");
  }

  [[noreturn]] void Fail(int line, const String& what) const {
    throw LocatedError(file_ + ":" + std::to_string(line) + ": " + what);
  }

 private:
  // A comment runs from # to the end of its line. Its newline is left for the next round of the
  // loop, which counts the line.
  void SkipSpace() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  Token ReadText(Token t) {
    ++pos_;
    t.kind = Tok::Text;
    while (true) {
      if (pos_ >= s_.size() || s_[pos_] == '\n') Fail(t.line, "text not closed with \"");
      const char c = s_[pos_++];
      if (c == '"') break;
      if (c == '\\') {
        if (pos_ >= s_.size()) Fail(t.line, "text not closed with \"");
        const char e = s_[pos_++];
        // Other escapes are refused, so a backslash in a text has to be doubled: "a\\b" is read as
        // three characters.
        if (e != '"' && e != '\\') Fail(t.line, "only \\\" and \\\\ may follow a backslash");
        t.text += e;
      } else {
        t.text += c;
      }
    }
    return t;
  }

  Token ReadNumber(Token t) {
    const std::size_t start = pos_;
    if (s_[pos_] == '-') ++pos_;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    const String digits = s_.substr(start, pos_ - start);
    // The limit includes the minus sign, so the largest number is 999999999999. That fits 64 bits,
    // and stoll cannot overflow; whether it fits an int is checked when the property reads it.
    if (digits == "-" || digits.size() > 12) Fail(t.line, "bad number '" + digits + "'");
    t.kind = Tok::Number;
    t.number = std::stoll(digits);
    return t;
  }

  const String& s_;
  const String& file_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

class Reader {
 public:
  Reader(const String& text, const String& file, TForm& form, Publisher& pub)
      : lex_(text, file), form_(form), pub_(pub) {
    tok_ = lex_.Next();
  }

  void ReadRoot(const String& formClass) {
    const Token name = Expect(Tok::Ident, "the form's name");
    Expect(Tok::Colon, "':'");
    const Token cls = Expect(Tok::Ident, "the form's class");
    if (cls.text != formClass)
      lex_.Fail(cls.line, "form class is " + cls.text + " but the window is " + formClass);
    form_.Name = name.text;
    ReadBody(form_);
    if (tok_.kind != Tok::End) lex_.Fail(tok_.line, "text after the form's closing '}'");
  }

 private:
  Token Expect(Tok kind, const String& what) {
    if (tok_.kind != kind) lex_.Fail(tok_.line, "expected " + what);
    Token t = tok_;
    tok_ = lex_.Next();
    return t;
  }

  void ReadBody(TComponent& control) {
    Expect(Tok::Open, "'{'");
    // A missing closing brace does not loop forever: End is not a name, so Expect fails on it.
    while (tok_.kind != Tok::Close) {
      const Token name = Expect(Tok::Ident, "a property or a component");
      // The token after the name decides: "Ok: TButton {" begins a child, "Width = 80" sets a
      // property.
      if (tok_.kind == Tok::Colon) {
        tok_ = lex_.Next();
        ReadChild(control, name);
      } else {
        Expect(Tok::Equals, "'=' or ':'");
        ReadProperty(control, name);
      }
    }
    tok_ = lex_.Next();
  }

  void ReadChild(TComponent& parent, const Token& name) {
    const Token cls = Expect(Tok::Ident, "a class name");
    const auto factory = Registry().find(cls.text);
    if (factory == Registry().end())
      lex_.Fail(cls.line, "unknown control class " + cls.text + "; register it first");
    // Names must be unique in the whole form, not just within one parent, because the form is
    // passed as owner at every depth.
    if (form_.FindComponent(name.text))
      lex_.Fail(name.line, "a component named " + name.text + " exists already");
    TComponent* child = factory->second(&form_);
    child->Name = name.text;
    // A control needs a windowed parent. Another component can stand directly in the form without
    // further steps, but inside any other parent it has to be accepted by InsertDesignChild.
    if (auto* control = dynamic_cast<TControl*>(child)) {
      auto* container = dynamic_cast<TWinControl*>(&parent);
      if (!container) lex_.Fail(name.line, parent.Name + " cannot hold controls");
      control->SetParent(container);
    } else if (&parent != &form_ && !parent.InsertDesignChild(child)) {
      lex_.Fail(name.line, parent.Name + " cannot hold a " + cls.text);
    }
    ReadBody(*child);
  }

  void ReadProperty(TComponent& control, const Token& name) {
    const Token v = tok_;
    tok_ = lex_.Next();
    try {
      if (v.kind == Tok::Ident && name.text.rfind("On", 0) == 0) {
        const std::any* h = pub_.FindHandler(v.text);
        if (!h) lex_.Fail(v.line, "the window publishes no handler " + v.text);
        bool known = false;
        try {
          known = control.SetDesignEvent(name.text, *h);
        } catch (const std::bad_any_cast&) {
          lex_.Fail(v.line, v.text + " does not have the signature of " + name.text);
        }
        if (!known) lex_.Fail(name.line, control.Name + " has no event " + name.text);
        return;
      }
      std::optional<DesignValue> value;
      if (v.kind == Tok::Number)
        value.emplace(IsDesignedLength(name.text) ? ScaledNumber(v.number) : v.number);
      else if (v.kind == Tok::Text)
        value.emplace(v.text);
      else if (v.kind == Tok::Ident)
        value.emplace(DesignIdent{v.text});
      else
        lex_.Fail(v.line, "expected a value for " + name.text);
      if (!control.SetDesignProperty(name.text, *value))
        lex_.Fail(name.line, control.Name + " has no property " + name.text);
    } catch (const LocatedError&) {
      throw;
    } catch (const EResourceError& e) {
      lex_.Fail(v.line, name.text + ": " + e.what());
    }
  }

  // A number out of int's range is left for the property to refuse.
  std::int64_t ScaledNumber(std::int64_t designed) const {
    if (designed < std::numeric_limits<int>::min() || designed > std::numeric_limits<int>::max())
      return designed;
    return ScaleDesigned(int(designed), form_.PixelsPerInch());
  }

  Lexer lex_;
  Token tok_;
  TForm& form_;
  Publisher& pub_;
};

}  // namespace

void RegisterControlClass(const String& className, ControlFactory factory) {
  // Replaces an existing entry of the same name, built-in classes included.
  Registry()[className] = std::move(factory);
}

void LoadFormText(TForm& form, const String& formClass, const String& text, const String& fileName,
                  const std::function<void(Publisher&)>& publish) {
  Publisher pub(&form);
  publish(pub);
  Reader(text, fileName, form, pub).ReadRoot(formClass);
  if (const String missing = pub.BindFields(form); !missing.empty())
    throw EResourceError(fileName + ": the window needs a component " + missing +
                         " of its declared class");
  form.CreateHandles();
  try {
    // The count is read again in each round, so a component added behind the current one by a
    // Loaded call gets its turn too.
    for (int i = 0; i < form.ComponentCount(); ++i) form.Components(i)->Loaded();
  } catch (const EResourceError& e) {
    // The text has been read completely by now, so only the file can be named, not a line.
    throw EResourceError(fileName + ": " + e.what());
  }
  form.Loaded();
}

void LoadForm(TForm& form, const String& formClass, const String& resourceName,
              const std::function<void(Publisher&)>& publish) {
  // The resource name also serves as the file name in error messages.
  const auto bytes = FindResource(resourceName);
  LoadFormText(form, formClass, String(bytes.begin(), bytes.end()), resourceName, publish);
}

}  // namespace ui
