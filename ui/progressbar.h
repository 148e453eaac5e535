#pragma once
#include <memory>
#include <string>

#include "ui/control.h"

namespace ui {

class ProgressBar final : public Control {
 public:
  struct Impl;
  ProgressBar(std::string name, std::unique_ptr<Impl> impl);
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
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
