/*
 * Picks the maker for a control description's kind, and each maker builds the control on the given
 * form widget.
 */
#include <stdexcept>

#include "ui/qt/form_widget.h"

namespace ui {

std::unique_ptr<Control> MakeLabel(const ControlDesc& d, FormWidget* form);
std::unique_ptr<Control> MakeEdit(const ControlDesc& d, FormWidget* form);
std::unique_ptr<Control> MakeBitBtn(const ControlDesc& d, FormWidget* form);
std::unique_ptr<Control> MakeProgressBar(const ControlDesc& d, FormWidget* form);
std::unique_ptr<Control> MakeStatusBar(const ControlDesc& d, FormWidget* form);

std::unique_ptr<Control> CreateControl(const ControlDesc& desc, FormWidget* form) {
  switch (desc.kind) {
    case ControlKind::Label: return MakeLabel(desc, form);
    case ControlKind::Edit: return MakeEdit(desc, form);
    case ControlKind::BitBtn: return MakeBitBtn(desc, form);
    case ControlKind::ProgressBar: return MakeProgressBar(desc, form);
    case ControlKind::StatusBar: return MakeStatusBar(desc, form);
    default: break;
  }
  // Reached only for a kind value outside the listed ones; the message names the control, not the
  // kind.
  throw std::logic_error("control kind not realised by this backend: " + desc.name);
}

}  // namespace ui
