// What a button's kind means, the same for every toolkit.
#include "ui/bitbtn.h"

#include "ui/form.h"

namespace ui {

ButtonKind BitBtn::Kind() const { return kind_; }

ModalResult BitBtn::GetModalResult() const {
  switch (kind_) {
    case ButtonKind::OK: return ModalResult::OK;
    case ButtonKind::Cancel: return ModalResult::Cancel;
    default: return ModalResult::None;
  }
}

void BitBtn::Click() {
  if (OnClick) OnClick();
  ModalResult result = GetModalResult();
  // A button without a result leaves the form's result alone.
  if (result != ModalResult::None) Owner().SetModalResult(result);
}

}  // namespace ui
