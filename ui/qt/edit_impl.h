/*
 * Holds the Qt line edit behind an Edit control.
 */
#pragma once
#include "ui/edit.h"

class QLineEdit;

namespace ui {
struct Edit::Impl {
  QLineEdit* widget = nullptr;
};
}  // namespace ui
