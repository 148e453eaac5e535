// Form descriptions: a window and its controls as data, toolkit-free, the way the system
// stores its forms. A backend realises them.
#pragma once
#include <string>
#include <vector>

namespace ui {

enum class ControlKind { Label, Edit, BitBtn, ProgressBar, StatusBar };
enum class BorderStyle { Sizeable, Dialog, Single, None };
enum class FormPosition { Designed, OwnerFormCenter, ScreenCenter };
enum class Align { None, Top, Bottom, Left, Right, Client };
enum class TextAlign { Left, Center, Right };
enum class ButtonKind { Custom, OK, Cancel };
enum class ModalResult { None = 0, OK = 1, Cancel = 2 };

enum BorderIcon : unsigned {
  biSystemMenu = 1,
  biMinimize = 2,
  biMaximize = 4,
};

struct FontDesc {
  std::string name = "MS Sans Serif";
  int height = -11;  // negative: character height in pixels at 96 pixels per inch
};

struct PanelDesc {
  std::string text;
  int width = 50;
  TextAlign alignment = TextAlign::Left;
};

struct ControlDesc {
  std::string name;
  ControlKind kind = ControlKind::Label;
  int left = 0, top = 0, width = 0, height = 0;
  std::string caption;  // label caption, edit text, button caption
  Align align = Align::None;
  TextAlign alignment = TextAlign::Left;
  bool autoSize = false;
  int tabOrder = -1;  // -1: takes no focus
  // Edit
  char passwordChar = 0;
  std::string hint;
  bool showHint = false;
  // BitBtn
  ButtonKind buttonKind = ButtonKind::Custom;
  // ProgressBar
  int min = 0, max = 100;
  bool smooth = false;
  // StatusBar
  std::vector<PanelDesc> panels;
};

struct FormDesc {
  std::string name;
  std::string caption;
  int left = 0, top = 0;
  int width = 0, height = 0;  // outer size, or client size when clientSize is set
  bool clientSize = false;
  BorderStyle border = BorderStyle::Sizeable;
  unsigned borderIcons = biSystemMenu | biMinimize | biMaximize;
  FormPosition position = FormPosition::Designed;
  FontDesc font;
  std::string activeControl;
  std::vector<ControlDesc> controls;
};

}  // namespace ui
