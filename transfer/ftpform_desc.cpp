/*
 * Builds the layout of the FTP transfer window: a centred file-name label at the top, a smooth
 * progress bar under it and a two-panel status bar docked at the bottom edge.
 */
#include "transfer/ftpform.h"

ui::FormDesc FTPformDesc() {
  ui::FormDesc d;
  d.name = "FTPform";
  d.caption = "FTPform";
  d.left = 408;
  d.top = 424;
  d.width = 225;
  d.height = 102;
  // A system menu and a minimize box only, so the window offers no maximize.
  d.borderIcons = ui::biSystemMenu | ui::biMinimize;

  ui::ControlDesc name;
  name.name = "ftpfil";
  name.kind = ui::ControlKind::Label;
  name.left = 8;
  name.top = 8;
  name.width = 201;
  name.height = 13;
  name.alignment = ui::TextAlign::Center;
  name.autoSize = false;
  name.caption = "filnavn.ending";
  d.controls.push_back(name);

  ui::ControlDesc bar;
  bar.name = "ProgressBar1";
  bar.kind = ui::ControlKind::ProgressBar;
  bar.left = 8;
  bar.top = 32;
  bar.width = 201;
  bar.height = 16;
  bar.min = 0;
  // 0 to 100 is only the starting range; the form sets its own maximum for each transfer.
  bar.max = 100;
  bar.smooth = true;
  bar.tabOrder = 1;
  d.controls.push_back(bar);

  ui::ControlDesc status;
  status.name = "StatusBar1";
  status.kind = ui::ControlKind::StatusBar;
  status.left = 0;
  status.top = 56;
  status.width = 217;
  status.height = 19;
  status.align = ui::Align::Bottom;  // a status bar sits at the bottom edge
  status.panels = {{"0", 60, ui::TextAlign::Right}, {"Klar", 50, ui::TextAlign::Left}};
  d.controls.push_back(status);
  return d;
}
