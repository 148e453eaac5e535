#include <vector>

#include "ui/statusbar.h"
#include "ui/win32/form_window.h"

namespace ui {

struct StatusBar::Impl {
  HWND hwnd = nullptr;
  std::vector<std::string> texts;
  std::vector<TextAlign> alignments;

  void Push(int index) {
    // The bar centres a text after one tab and right-aligns it after two.
    std::string shown = alignments[static_cast<std::size_t>(index)] == TextAlign::Center ? "\t"
                        : alignments[static_cast<std::size_t>(index)] == TextAlign::Right
                            ? "\t\t"
                            : "";
    shown += texts[static_cast<std::size_t>(index)];
    SendMessageA(hwnd, SB_SETTEXTA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(shown.c_str()));
  }
};

StatusBar::StatusBar(std::string name, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), impl_(std::move(impl)) {}
StatusBar::~StatusBar() = default;

int StatusBar::PanelCount() const { return static_cast<int>(impl_->texts.size()); }

void StatusBar::SetPanelText(int index, const std::string& text) {
  if (index < 0 || index >= PanelCount()) return;
  impl_->texts[static_cast<std::size_t>(index)] = text;
  impl_->Push(index);
}

std::string StatusBar::PanelText(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  return impl_->texts[static_cast<std::size_t>(index)];
}

void StatusBar::Repaint() {
  if (IsWindowVisible(impl_->hwnd))
    RedrawWindow(impl_->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

std::unique_ptr<Control> MakeStatusBar(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<StatusBar::Impl>();
  // The bar places itself along the form's bottom edge and keeps its own height there.
  impl->hwnd = MakeChild(form, STATUSCLASSNAMEA, "", CCS_BOTTOM, d);
  std::vector<int> edges;
  int right = 0;
  for (const auto& p : d.panels) {
    right += p.width;
    edges.push_back(right);
    impl->texts.push_back(p.text);
    impl->alignments.push_back(p.alignment);
  }
  if (!edges.empty()) {
    edges.back() = -1;  // the last panel reaches the right edge
    SendMessageA(impl->hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  } else {
    SendMessageA(impl->hwnd, SB_SIMPLE, TRUE, 0);
  }
  for (int i = 0; i < static_cast<int>(impl->texts.size()); ++i) impl->Push(i);
  return std::make_unique<StatusBar>(d.name, std::move(impl));
}

}  // namespace ui
