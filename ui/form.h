// A window realised from its description.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/form_desc.h"

namespace ui {

class Form {
 public:
  struct Impl;
  explicit Form(const FormDesc& desc);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The control of that name and kind, as the description declared it.
  template <class T>
  T& Get(const std::string& name) {
    for (auto& c : controls_)
      if (c->Name() == name)
        if (auto* t = dynamic_cast<T*>(c.get())) return *t;
    throw std::logic_error("no control " + name);
  }

  const FormDesc& Desc() const { return desc_; }

  // Runs OnShow before the window first appears; a form closed by its own OnShow never
  // appears at all.
  void Show();
  void Hide();
  // The close command: runs OnClose, then hides; closing the main form ends the loop.
  void Close();
  // Shows the form modally and returns when it is closed.
  ModalResult ShowModal();
  void SetModalResult(ModalResult result);
  ModalResult GetModalResult() const;
  bool Visible() const;

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void Repaint();

  std::function<void()> OnShow;
  std::function<void()> OnClose;

  Impl& impl() { return *impl_; }
  std::vector<std::unique_ptr<Control>>& Controls() { return controls_; }

 private:
  // The controls the description declares, in its tab order.
  void AddControls();
  // Runs the show handler and places the window; false when the handler closed the form.
  bool PrepareShow();
  // The main form, when it is visible and this form is to be centred over it.
  Form* CentreOver() const;
  // The main form, when this form is a dialog that belongs to it.
  Form* OwningForm() const;

  // The backend's side of the form.
  // Gives the named control the focus the form will show with.
  void FocusFirst(const std::string& control);
  // Tab moves from the one control to the other.
  void TabAfter(const std::string& previous, const std::string& next);
  // Puts the window where it is to appear, with its owner.
  void Place();
  // Shows the prepared window and returns once it is on the display.
  void Appear();
  // A modal showing: the rest of the program made to wait, the window shown and served until
  // StopModal, and the rest of the program let go again.
  void BeginModal();
  void RunModal();
  void StopModal();
  void LeaveModal();

  FormDesc desc_;
  std::unique_ptr<Impl> impl_;
  std::vector<std::unique_ptr<Control>> controls_;
  bool in_show_ = false;
  bool closed_in_show_ = false;
  bool modal_ = false;
  ModalResult result_ = ModalResult::None;
};

}  // namespace ui
