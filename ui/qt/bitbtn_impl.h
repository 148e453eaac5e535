/*
 * Holds the Qt button behind a BitBtn and the form widget it sits on.
 */
#pragma once
#include "ui/bitbtn.h"

class QPushButton;

namespace ui {
class FormWidget;

struct BitBtn::Impl {
  QPushButton* widget = nullptr;
  FormWidget* form = nullptr;
};
}  // namespace ui
