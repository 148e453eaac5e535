/*
 * Describes the input dialog: a prompt label above a wide text field, with OK and Cancel buttons
 * below, centred over the main form.
 */
#include "transfer/inputform.h"

ui::FormDesc InputFormDesc() {
  ui::FormDesc d;
  d.name = "InputForm";
  d.caption = "Input:";
  d.width = 396;
  d.height = 113;
  d.clientSize = true;
  d.border = ui::BorderStyle::Dialog;
  d.borderIcons = 0;  // no close box: the buttons, Enter and Escape close it
  d.position = ui::FormPosition::OwnerFormCenter;
  d.activeControl = "Edit1";

  ui::ControlDesc ok;
  ok.name = "BitBtn1";
  ok.kind = ui::ControlKind::BitBtn;
  ok.buttonKind = ui::ButtonKind::OK;
  ok.caption = "O&k";
  ok.left = 88;
  ok.top = 80;
  ok.width = 75;
  ok.height = 25;
  ok.tabOrder = 0;

  // Cancel starts as a copy of OK, so both buttons share kind, top row and size; only name, button
  // kind, caption, left edge and tab order change.
  ui::ControlDesc cancel = ok;
  cancel.name = "BitBtn2";
  cancel.buttonKind = ui::ButtonKind::Cancel;
  cancel.caption = "&Avbryt";
  cancel.left = 216;
  cancel.tabOrder = 1;

  ui::ControlDesc edit;
  edit.name = "Edit1";
  edit.kind = ui::ControlKind::Edit;
  edit.left = 32;
  edit.top = 40;
  edit.width = 337;
  edit.height = 21;
  edit.tabOrder = 2;

  ui::ControlDesc label;
  label.name = "Label1";
  label.kind = ui::ControlKind::Label;
  label.caption = "Label";
  label.left = 32;
  label.top = 24;
  label.width = 26;
  label.height = 13;
  label.autoSize = true;

  // Controls are created in this list order, but Tab follows the tab orders: OK, Cancel, then the
  // field.
  d.controls = {ok, cancel, edit, label};
  return d;
}
