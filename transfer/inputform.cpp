/*
 * Builds the input dialog from its description and puts the focus on the text field each time it
 * is shown.
 */
#include "transfer/inputform.h"

TInputForm* InputForm = nullptr;

TInputForm::TInputForm() : TInputForm(std::make_unique<ui::Form>(InputFormDesc())) {}

// Each reference is taken from form before form_ takes it over, which holds because the references
// are declared before form_.
TInputForm::TInputForm(std::unique_ptr<ui::Form> form)
    : BitBtn1(form->Get<ui::BitBtn>("BitBtn1")),
      BitBtn2(form->Get<ui::BitBtn>("BitBtn2")),
      Edit1(form->Get<ui::Edit>("Edit1")),
      Label1(form->Get<ui::Label>("Label1")),
      form_(std::move(form)) {
  form_->OnShow = [this] { FormShow(); };
}

TInputForm::~TInputForm() = default;

void TInputForm::FormShow() { Edit1.SetFocus(); }
