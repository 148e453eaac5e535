// The panels' texts, kept beside the toolkit's bar.
#include "ui/statusbar.h"

namespace ui {

int StatusBar::PanelCount() const { return static_cast<int>(texts_.size()); }

void StatusBar::SetPanelText(int index, const std::string& text) {
  if (index < 0 || index >= PanelCount()) return;
  texts_[static_cast<std::size_t>(index)] = text;
  ShowPanel(index);
}

std::string StatusBar::PanelText(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  return texts_[static_cast<std::size_t>(index)];
}

}  // namespace ui
