// The cleaner window: it empties the folder named on the command line, or sweeps the
// temporary folders, when it is first shown, and then closes itself.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ospath.h"
#include "ui/form.h"
#include "ui/label.h"

class TSlettForm {
 public:
  TSlettForm();
  ~TSlettForm();

  ui::Form& Form() { return *form_; }

  void FormShow();
  // Empties Folder (ending with the separator) depth first; removes every folder it empties
  // except the one whose text equals TopFolder. Folder is taken as the OS holds it; the log
  // and the label get its text. A folder that cannot be opened logs nothing. `accept`, when
  // given, decides on the open folder's resolved path (links and ".." resolved) before
  // anything is logged or deleted; a folder that is never emptied (the root of the file
  // system, ...) is then refused with a "FEIL: " line and a line on standard error.
  void Scan(const platform::OsPath& Folder,
            const std::function<bool(const std::string& resolved)>& accept = nullptr);
  void DeleteTemporaryFiles();

  ui::Label& Label1;
  std::string TopFolder;

  // Runs between a subfolder's listing and the descent into it (tests race the walk here).
  std::function<void(const std::string& folder)> BeforeDescend;

 private:
  explicit TSlettForm(std::unique_ptr<ui::Form> form);
  std::unique_ptr<ui::Form> form_;
};

extern TSlettForm* SlettForm;

ui::FormDesc SlettFormDesc();
