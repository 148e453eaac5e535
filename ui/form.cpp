// A form's own logic, the same for every toolkit: its controls, showing, closing and the
// modal result. The backend realises the window and the controls.
#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

#include "ui/application.h"
#include "ui/backend.h"

namespace ui {
namespace {

// Picks the backend maker by kind; a kind the switch does not list throws logic_error naming the
// control, so the form fails while it is built.
std::unique_ptr<Control> CreateControl(const ControlDesc& desc, Form& form) {
  switch (desc.kind) {
    case ControlKind::Label: return backend::MakeLabel(desc, form);
    case ControlKind::Edit: return backend::MakeEdit(desc, form);
    case ControlKind::BitBtn: return backend::MakeBitBtn(desc, form);
    case ControlKind::ProgressBar: return backend::MakeProgressBar(desc, form);
    case ControlKind::StatusBar: return backend::MakeStatusBar(desc, form);
    default: break;
  }
  throw std::logic_error("control kind not realised by this backend: " + desc.name);
}

// Null when no Application exists or it has no main form yet.
Form* MainForm() {
  Application* app = Application::Instance();
  return app ? app->MainForm() : nullptr;
}

}  // namespace

void Form::AddControls() {
  for (const auto& c : desc_.controls) controls_.push_back(CreateControl(c, *this));
  // Tab moves through the controls by their declared tab order, not by creation order.
  std::vector<const ControlDesc*> order;
  for (const auto& c : desc_.controls)
    if (c.tabOrder >= 0) order.push_back(&c);
  // stable_sort keeps controls with equal tab orders in list order, and a negative tab order
  // leaves a control out. TabAfter then links each neighbouring pair, five links for the six
  // fields of the server dialog.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
  for (std::size_t i = 1; i < order.size(); ++i) TabAfter(order[i - 1]->name, order[i]->name);
}

// in_show_ blocks a second Show or ShowModal while the handler runs; a Close inside the handler
// sets closed_in_show_ and the form never appears. An exception from the handler is reported, not
// passed on, and the showing goes on.
bool Form::PrepareShow() {
  in_show_ = true;
  closed_in_show_ = false;
  // The active control takes the focus first, so a show handler can move it elsewhere.
  if (!desc_.activeControl.empty()) FocusFirst(desc_.activeControl);
  if (OnShow) {
    try {
      OnShow();
    } catch (const std::exception& e) {
      if (auto* app = Application::Instance()) app->ShowException(e);
    }
  }
  in_show_ = false;
  if (closed_in_show_) return false;
  for (auto& c : controls_) c->BeforeShow();
  Place();
  return true;
}

Form* Form::CentreOver() const {
  Form* main = MainForm();
  // Only an owner-centred form other than the main form centres over it, and only while the main
  // form is visible.
  if (desc_.position != FormPosition::OwnerFormCenter || !main || main == this) return nullptr;
  return main->Visible() ? main : nullptr;
}

Form* Form::OwningForm() const {
  if (desc_.border != BorderStyle::Dialog && desc_.position != FormPosition::OwnerFormCenter)
    return nullptr;
  Form* main = MainForm();
  return main != this ? main : nullptr;
}

void Form::Show() {
  if (Visible() || in_show_) return;
  if (PrepareShow()) Appear();
}

void Form::Close() {
  // OnClose runs first on every close path: the close box, a button's result or CloseUnanswered.
  if (OnClose) OnClose();
  if (in_show_) closed_in_show_ = true;
  if (modal_) {
    if (result_ == ModalResult::None) result_ = ModalResult::Cancel;
    StopModal();
  } else {
    Hide();
  }
  Application* app = Application::Instance();
  if (app && app->MainForm() == this) app->Terminate();
}

ModalResult Form::ShowModal() {
  if (Visible() || in_show_) return ModalResult::None;
  result_ = ModalResult::None;
  modal_ = true;
  BeginModal();
  Application* app = Application::Instance();
  // The modal loop is skipped when the show handler closed the form or nobody can answer it, and
  // LeaveModal still pairs with BeginModal. An OK button calls SetModalResult(OK), which closes
  // and stops the loop, so this returns OK.
  if (PrepareShow() && !(app && app->CloseUnanswered(*this))) RunModal();
  LeaveModal();
  modal_ = false;
  return result_;
}

void Form::SetModalResult(ModalResult result) {
  result_ = result;
  if (modal_ && result != ModalResult::None) Close();
}

ModalResult Form::GetModalResult() const { return result_; }

}  // namespace ui
