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
  FormDesc desc_;
  std::unique_ptr<Impl> impl_;
  std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace ui
