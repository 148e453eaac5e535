// The cleaner window: it empties the folder named on the command line, or sweeps the
// temporary folders, when it is first shown, and then closes itself. It only watches the
// walk: each entry in its label, the busy cursor, the window system served between entries.
#pragma once
#include <memory>

#include "cleaner/emptyfolder.h"
#include "ui/form.h"
#include "ui/label.h"

class TSlettForm {
 public:
  TSlettForm();
  ~TSlettForm();

  ui::Form& Form() { return *form_; }

  void FormShow();
  void DeleteTemporaryFiles();
  // How this window follows a walk.
  WalkEvents Watching();

  ui::Label& Label1;

 private:
  explicit TSlettForm(std::unique_ptr<ui::Form> form);
  std::unique_ptr<ui::Form> form_;
};

extern TSlettForm* SlettForm;

ui::FormDesc SlettFormDesc();
