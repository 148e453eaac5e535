/*
 * Lays out the cleaner window as a sizeable form holding a single label, Label1, docked to the
 * bottom with centred text. The window looks that label up by name to show each entry.
 */
#include "cleaner/slettform.h"

ui::FormDesc SlettFormDesc() {
  ui::FormDesc d;
  d.name = "SlettForm";
  d.caption = "SlettForm";
  d.left = 276;
  d.top = 107;
  d.width = 870;
  d.height = 63;
  d.border = ui::BorderStyle::Sizeable;
  ui::ControlDesc label;
  label.name = "Label1";
  label.kind = ui::ControlKind::Label;
  label.left = 0;
  label.top = 16;
  label.width = 862;
  label.height = 20;
  label.align = ui::Align::Bottom;
  label.alignment = ui::TextAlign::Center;
  label.autoSize = false;
  label.caption = "Label1";
  d.controls.push_back(label);
  return d;
}
