/*
 * Runs the cleaner window's one job when it is first shown, then closes it. It empties the folder
 * named by the single argument, or sweeps the temporary folders when there is not exactly one
 * argument. EmptyFolder does the walk; this window only supplies the callbacks that show the busy
 * cursor and each entry in its label, and keep the window system served.
 */
#include "cleaner/slettform.h"

#include <stdexcept>

#include "cleaner/sweep.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "ui/application.h"
#include "ui/cursor.h"

TSlettForm* SlettForm = nullptr;

TSlettForm::TSlettForm() : TSlettForm(std::make_unique<ui::Form>(SlettFormDesc())) {}

TSlettForm::TSlettForm(std::unique_ptr<ui::Form> form)
    : Label1(form->Get<ui::Label>("Label1")), form_(std::move(form)) {
  form_->OnShow = [this] { FormShow(); };
}

TSlettForm::~TSlettForm() = default;

void TSlettForm::FormShow() {
  // With no argument, or more than one, the temporary folders are swept instead.
  if (platform::ParamCount() != 1) {
    DeleteTemporaryFiles();
    form_->Close();
    return;
  }
  // As the OS holds it: a name the code page cannot write still names its own folder.
  platform::OsPath F = platform::ParamPath(1);
  // A "%" in the argument makes it a reference to an environment variable: the text WithoutEnds
  // gives is looked up, and the variable's value replaces the argument.
  if (F.Contains('%')) F = platform::GetEnvPath(F.WithoutEnds());
  // Never turned into a lone separator, which would name the root.
  if (F.Empty()) throw std::runtime_error("Ingen mappe å tømme: argumentet gir en tom mappe.");
  if (!F.EndsWith(platform::kPathDelim)) F += std::string(1, platform::kPathDelim);
  // A folder that does not exist empties nothing, and the window is not closed here.
  if (platform::DirectoryExists(F)) {
    EmptyFolder(F, Watching());
    form_->Close();
  }
}

void TSlettForm::DeleteTemporaryFiles() {
  for (const SweepFolder& f : TemporaryFolders()) EmptyFolder(f.folder, Watching(), f.accept);
}

WalkEvents TSlettForm::Watching() {
  WalkEvents events;
  events.folder_entered = [] { ui::SetScreenCursor(ui::Cursor::HourGlass); };
  events.folder_done = [] { ui::SetScreenCursor(ui::Cursor::Default); };
  events.entry = [this](const std::string& entry) {
    // Repainted at once, so each entry shows while the walk is still running.
    Label1.SetCaption(entry);
    Label1.Repaint();
  };
  events.entry_done = [] {
    if (auto* app = ui::Application::Instance()) app->KeepResponsive();
  };
  return events;
}
