#pragma once
#include <memory>
#include <string>

#include "ui/control.h"

namespace ui {

class ProgressBar final : public Control {
 public:
  struct Impl;
  ProgressBar(std::string name, std::unique_ptr<Impl> impl, int min, int max);
  ~ProgressBar() override;

  void SetMin(int value);
  void SetMax(int value);
  void SetPosition(int value);  // kept within min..max
  int Min() const;
  int Max() const;
  int Position() const;
  // Paints the bar at once, without waiting for the window loop.
  void Repaint();

  Impl& impl() { return *impl_; }

 private:
  void Start(int min, int max);
  // Puts the range and position into the toolkit's bar.
  void Show();

  std::unique_ptr<Impl> impl_;
  int min_ = 0, max_ = 100, position_ = 0;
};

}  // namespace ui
