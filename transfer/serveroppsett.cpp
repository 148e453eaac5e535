#include "transfer/serveroppsett.h"

TServerOppsettForm* ServerOppsettForm = nullptr;

ui::FormDesc ServerOppsettFormDesc() {
  ui::FormDesc d;
  d.name = "ServerOppsettForm";
  d.caption = "ServerOppsettForm";
  return d;
}

TServerOppsettForm::TServerOppsettForm() : form_(std::make_unique<ui::Form>(ServerOppsettFormDesc())) {}
TServerOppsettForm::~TServerOppsettForm() = default;
