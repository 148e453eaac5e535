// The label's caption, kept beside the toolkit's label.
#include "ui/label.h"

namespace ui {

void Label::SetCaption(const std::string& caption) {
  caption_ = caption;
  // A hidden label gets its text when the form appears (a walk sets it for every entry); one
  // sized to its caption takes its size at once, so callers can place things by it.
  if (OnScreen() || autoSize_)
    Push();
  else
    dirty_ = true;
}

const std::string& Label::Caption() const { return caption_; }

void Label::BeforeShow() {
  if (dirty_) Push();
}

void Label::Push() {
  PutCaption();
  dirty_ = false;
}

}  // namespace ui
