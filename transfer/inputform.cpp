#include "transfer/inputform.h"

TInputForm* InputForm = nullptr;

ui::FormDesc InputFormDesc() {
  ui::FormDesc d;
  d.name = "InputForm";
  d.caption = "InputForm";
  return d;
}

TInputForm::TInputForm() : form_(std::make_unique<ui::Form>(InputFormDesc())) {}
TInputForm::~TInputForm() = default;
