// The modal message box: OK only, no icon.
#pragma once
#include <functional>
#include <string>

namespace ui {

void MessageBox(const std::string& text, const std::string& caption);

// Tests take the boxes instead of the screen; an empty function restores the default.
using MessageSink = std::function<void(const std::string& text, const std::string& caption)>;
void SetMessageSink(MessageSink sink);

}  // namespace ui
