#pragma once
#include <memory>

#include "ui/form.h"

class TInputForm {
 public:
  TInputForm();
  ~TInputForm();
  ui::Form& Form() { return *form_; }

 private:
  std::unique_ptr<ui::Form> form_;
};

extern TInputForm* InputForm;

ui::FormDesc InputFormDesc();
