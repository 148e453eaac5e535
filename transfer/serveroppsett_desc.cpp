/*
 * Lays out the server-profile dialog: six edit fields, each with its label 16 pixels above it, and
 * the password field masked with a hint on how to unmask it.
 */
#include "transfer/serveroppsett.h"

namespace {
// Every field is 21 pixels high; tabOrder sets its place in the Tab sequence.
ui::ControlDesc EditAt(const char* name, int left, int top, int width, int tabOrder) {
  ui::ControlDesc d;
  d.name = name;
  d.kind = ui::ControlKind::Edit;
  d.left = left;
  d.top = top;
  d.width = width;
  d.height = 21;
  d.tabOrder = tabOrder;
  return d;
}

// Labels are 13 pixels high and size their width to the caption; they are given no tab order here.
ui::ControlDesc LabelAt(const char* name, const char* caption, int left, int top) {
  ui::ControlDesc d;
  d.name = name;
  d.kind = ui::ControlKind::Label;
  d.caption = caption;
  d.left = left;
  d.top = top;
  d.height = 13;
  d.autoSize = true;
  return d;
}
}  // namespace

ui::FormDesc ServerOppsettFormDesc() {
  ui::FormDesc d;
  d.name = "ServerOppsettForm";
  d.caption = "Oppsett på server";
  d.width = 449;
  d.height = 283;
  d.clientSize = true;
  d.border = ui::BorderStyle::Dialog;
  d.position = ui::FormPosition::OwnerFormCenter;
  d.activeControl = "navn";

  ui::ControlDesc passord = EditAt("passord", 184, 216, 121, 4);
  passord.passwordChar = '*';
  passord.hint = "Dobbelklikk for å skjule/vise passord i klartekst";
  passord.showHint = true;

  // Listed in creation order; Tab goes by the numbers instead: navn, server, mappe, brukernavn,
  // passord, port.
  d.controls = {
      EditAt("server", 56, 104, 329, 1),
      LabelAt("Label1", "Server:", 56, 88),
      LabelAt("Label2", "Brukernavn:", 56, 200),
      EditAt("brukernavn", 56, 216, 113, 3),
      LabelAt("Label3", "Passord:", 184, 200),
      passord,
      EditAt("navn", 56, 48, 329, 0),
      LabelAt("Label4", "Navn:", 56, 32),
      EditAt("port", 320, 216, 65, 5),
      LabelAt("Label5", "Port:", 320, 200),
      EditAt("mappe", 56, 160, 329, 2),
      LabelAt("Label6", "Mappe:", 56, 144),
  };
  return d;
}
