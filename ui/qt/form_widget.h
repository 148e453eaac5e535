// Qt side of a form: the top-level widget and what the controls need of it.
#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "ui/form.h"

class QWidget;

namespace ui {

class FormWidget;

// Realises one control of a description inside the form's widget.
std::unique_ptr<Control> CreateControl(const ControlDesc& desc, FormWidget* form);

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

class FormWidget final : public QDialog {
 public:
  explicit FormWidget(Form* owner);

  Form* owner() const { return owner_; }
  // Controls placed by alignment are laid out again when the form is resized.
  void AddAligned(QWidget* widget, Align align, int height);
  // Runs before the window appears, so hidden changes are pushed to the toolkit once.
  void AddShowHook(std::function<void()> hook) { show_hooks_.push_back(std::move(hook)); }
  void AddCancelButton(QWidget* button) { cancel_ = button; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Relayout();

  Form* owner_;
  struct Aligned {
    QWidget* widget;
    Align align;
    int height;
  };
  std::vector<Aligned> aligned_;
  std::vector<std::function<void()>> show_hooks_;
  QWidget* cancel_ = nullptr;
};

struct Form::Impl {
  FormWidget* widget = nullptr;  // owned by Qt's parent chain, deleted by Form
  bool in_show = false;
  bool closed_in_show = false;
  bool modal = false;
  ModalResult result = ModalResult::None;
  bool positioned = false;
};

}  // namespace ui
