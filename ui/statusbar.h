#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A status bar of panels side by side, each with its own text.
class StatusBar final : public Control {
 public:
  struct Impl;
  StatusBar(std::string name, std::vector<std::string> texts, std::unique_ptr<Impl> impl);
  ~StatusBar() override;

  int PanelCount() const;
  // Out-of-range indexes are ignored (setting) or give an empty text (reading).
  void SetPanelText(int index, const std::string& text);
  std::string PanelText(int index) const;
  // Paints the bar at once, without waiting for the window loop.
  void Repaint();

  Impl& impl() { return *impl_; }

 private:
  // Puts the panel's text into the toolkit's bar.
  void ShowPanel(int index);

  std::vector<std::string> texts_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
