// A modal dialog that asks for one line of text. Callers set the prompt in Label1 and the
// text in Edit1 before showing it and read Edit1 afterwards; both keep their texts between
// showings.
#pragma once
#include <memory>

#include "ui/bitbtn.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"

class TInputForm {
 public:
  TInputForm();
  ~TInputForm();
  ui::Form& Form() { return *form_; }

  void FormShow();

  ui::BitBtn& BitBtn1;
  ui::BitBtn& BitBtn2;
  ui::Edit& Edit1;
  ui::Label& Label1;

 private:
  explicit TInputForm(std::unique_ptr<ui::Form> form);
  std::unique_ptr<ui::Form> form_;
};

extern TInputForm* InputForm;

ui::FormDesc InputFormDesc();
