/*
 * Holds the Qt label behind a Label control.
 */
#pragma once
#include "ui/label.h"

class QLabel;

namespace ui {
struct Label::Impl {
  QLabel* widget = nullptr;
};
}  // namespace ui
