#pragma once
#include <string>

#include "ui/label.h"

class QLabel;

namespace ui {
struct Label::Impl {
  QLabel* widget = nullptr;
  std::string caption;
  bool dirty = false;
  bool autoSize = false;

  // Puts the caption into the widget; a label sized to its caption follows it.
  void Push();
};
}  // namespace ui
