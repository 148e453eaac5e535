#pragma once
#include <QString>
#include <string>

#include "ui/edit.h"

class QLineEdit;

namespace ui {
struct Edit::Impl {
  QLineEdit* widget = nullptr;
  std::string text;  // as last set
  QString shown;     // what the field showed for it
  char passwordChar = 0;
  std::string hint;
  bool showHint = false;
};
}  // namespace ui
