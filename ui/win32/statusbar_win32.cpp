#include <algorithm>
#include <vector>

#include "ui/statusbar.h"
#include "ui/win32/form_window.h"

namespace ui {

struct StatusBar::Impl {
  HWND hwnd = nullptr;
  std::vector<TextAlign> alignments;
  std::vector<int> widths;  // as the form declares them

  // The bar insets a text from the panel's left edge only: a right-aligned one keeps a
  // blank's width from the right edge.
  std::string Drawn(std::size_t i, const std::string& text) const {
    return alignments[i] == TextAlign::Right ? text + " " : text;
  }
  // The bar centres a text after one tab and right-aligns it after two.
  std::string Shown(std::size_t i, const std::string& text) const {
    const char* tabs = alignments[i] == TextAlign::Center  ? "\t"
                       : alignments[i] == TextAlign::Right ? "\t\t"
                                                           : "";
    return tabs + Drawn(i, text);
  }

  // Each panel as wide as declared or as its text needs, whichever is more, so no text is
  // ever cut; the last one reaches the right edge.
  void Fit(const std::vector<std::string>& texts) {
    if (widths.empty()) return;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
    // The panel's sunken edge and the bar's own inset on both sides of the text.
    const int margin = 4 * GetSystemMetrics(SM_CXEDGE) + 4;
    std::vector<int> edges;
    int right = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const std::string drawn = Drawn(i, texts[i]);
      SIZE size{};
      GetTextExtentPoint32A(dc, drawn.c_str(), static_cast<int>(drawn.size()), &size);
      right += std::max(widths[i], static_cast<int>(size.cx) + margin);
      edges.push_back(right);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    edges.back() = -1;
    SendMessageA(hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  }
};

StatusBar::StatusBar(std::string name, std::vector<std::string> texts, std::unique_ptr<Impl> impl)
    : Control(std::move(name)), texts_(std::move(texts)), impl_(std::move(impl)) {
  for (int i = 0; i < PanelCount(); ++i) ShowPanel(i);
}
StatusBar::~StatusBar() = default;

void StatusBar::ShowPanel(int index) {
  auto i = static_cast<std::size_t>(index);
  impl_->Fit(texts_);
  SendMessageA(impl_->hwnd, SB_SETTEXTA, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(impl_->Shown(i, texts_[i]).c_str()));
}

void StatusBar::Repaint() {
  if (IsWindowVisible(impl_->hwnd))
    RepaintNow(impl_->hwnd);
}

std::unique_ptr<Control> backend::MakeStatusBar(const ControlDesc& d, Form& form) {
  auto impl = std::make_unique<StatusBar::Impl>();
  // The bar places itself along the form's bottom edge and keeps its own height there.
  impl->hwnd = MakeChild(form, STATUSCLASSNAMEA, "", CCS_BOTTOM, d);
  std::vector<std::string> texts;
  for (const auto& p : d.panels) {
    impl->widths.push_back(form.impl().Scale(p.width));
    texts.push_back(p.text);
    impl->alignments.push_back(p.alignment);
  }
  if (d.panels.empty()) SendMessageA(impl->hwnd, SB_SIMPLE, TRUE, 0);
  return std::make_unique<StatusBar>(d.name, std::move(texts), std::move(impl));
}

}  // namespace ui
