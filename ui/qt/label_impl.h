#pragma once
#include <string>

#include "ui/label.h"

class QLabel;

namespace ui {
struct Label::Impl {
  QLabel* widget = nullptr;
  std::string caption;
  bool dirty = false;
};
}  // namespace ui
