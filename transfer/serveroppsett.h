#pragma once
#include <memory>

#include "ui/form.h"

class TServerOppsettForm {
 public:
  TServerOppsettForm();
  ~TServerOppsettForm();
  ui::Form& Form() { return *form_; }

 private:
  std::unique_ptr<ui::Form> form_;
};

extern TServerOppsettForm* ServerOppsettForm;

ui::FormDesc ServerOppsettFormDesc();
