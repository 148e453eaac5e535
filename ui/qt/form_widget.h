// Qt side of a form: the top-level widget and what the controls need of it.
#pragma once
#include <QDialog>
#include <memory>
#include <vector>

#include "ui/backend.h"
#include "ui/form.h"

class QWidget;

namespace ui {

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

class FormWidget final : public QDialog {
 public:
  explicit FormWidget(Form* owner);

  Form* owner() const { return owner_; }
  // Controls placed by alignment are laid out again when the form is resized.
  void AddAligned(QWidget* widget, Align align, int height);
  void AddCancelButton(QWidget* button) { cancel_ = button; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Relayout();

  Form* owner_;
  struct Aligned {
    QWidget* widget;
    Align align;
    int height;
  };
  std::vector<Aligned> aligned_;
  QWidget* cancel_ = nullptr;
};

struct Form::Impl {
  FormWidget* widget = nullptr;  // owned by Qt's parent chain, deleted by Form
};

}  // namespace ui
