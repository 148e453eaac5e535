#include <vector>

#include "ui/statusbar.h"
#include "ui/win32/form_window.h"

namespace ui {

struct StatusBar::Impl {
  HWND hwnd = nullptr;
  std::vector<TextAlign> alignments;
};

StatusBar::StatusBar(std::string name, std::vector<std::string> texts, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), texts_(std::move(texts)), impl_(std::move(impl)) {
  for (int i = 0; i < PanelCount(); ++i) ShowPanel(i);
}
StatusBar::~StatusBar() = default;

void StatusBar::ShowPanel(int index) {
  auto i = static_cast<std::size_t>(index);
  // The bar centres a text after one tab and right-aligns it after two.
  std::string shown = impl_->alignments[i] == TextAlign::Center  ? "\t"
                      : impl_->alignments[i] == TextAlign::Right ? "\t\t"
                                                                 : "";
  shown += texts_[i];
  SendMessageA(impl_->hwnd, SB_SETTEXTA, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(shown.c_str()));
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
  std::vector<std::string> texts;
  int right = 0;
  for (const auto& p : d.panels) {
    right += p.width;
    edges.push_back(right);
    texts.push_back(p.text);
    impl->alignments.push_back(p.alignment);
  }
  if (!edges.empty()) {
    edges.back() = -1;  // the last panel reaches the right edge
    SendMessageA(impl->hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  } else {
    SendMessageA(impl->hwnd, SB_SIMPLE, TRUE, 0);
  }
  return std::make_unique<StatusBar>(d.name, std::move(texts), std::move(impl));
}

}  // namespace ui
