#include "cleaner/slettform.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "common/textfil.h"
#include "platform/env.h"
#include "platform/folder.h"
#include "platform/fs.h"
#include "platform/shown.h"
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
  if (platform::ParamCount() != 1) {
    DeleteTemporaryFiles();
    form_->Close();
    return;
  }
  // As the OS holds it: a name the code page cannot write still names its own folder.
  platform::OsPath F = platform::ParamPath(1);
  if (F.Contains('%')) F = platform::GetEnvPath(F.WithoutEnds());
  // Never turned into a lone separator, which would name the root.
  if (F.Empty()) throw std::runtime_error("Ingen mappe å tømme: argumentet gir en tom mappe.");
  if (!F.EndsWith(platform::kPathDelim)) F += std::string(1, platform::kPathDelim);
  if (platform::DirectoryExists(F)) {
    TopFolder = F.Text();
    Scan(F);
    form_->Close();
  }
}

namespace {
void ServeMessages() {
  if (auto* app = ui::Application::Instance()) app->KeepResponsive();
}

// Logs Message followed by a path shown as a terminal listing shows it: a name holding CR,
// LF or a bidirectional override must not write a line of its own or turn the line around.
void LogPath(const char* Message, const std::string& folder, const std::string& name = {}) {
  std::string line = Message;
  line.reserve(line.size() + folder.size() + name.size());
  platform::AppendShownText(line, folder);
  platform::AppendShownText(line, name);
  LogLine(line);
}

// Said in the log and where a script that started the program reads it.
void RefuseFolder(const std::string& folder) {
  const std::string line = "FEIL: Mappen " + platform::ShownText(folder) +
                           " er en beskyttet systemmappe og blir ikke tømt.";
  LogLine(line);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}
}  // namespace

void TSlettForm::Scan(const platform::OsPath& Folder,
                      const std::function<bool(const std::string& resolved)>& accept) {
  std::unique_ptr<platform::OpenFolder> top = platform::OpenFolder::Open(Folder);
  if (!top) return;
  if (accept && !accept(top->ResolvedPath())) return;
  if (top->Protected()) {
    RefuseFolder(Folder.Text());
    return;
  }

  // Depth first without recursion on the machine stack: each level is a frame, and the
  // frames share one path buffer whose prefixes are the folder texts of the levels.
  struct Frame {
    std::unique_ptr<platform::OpenFolder> dir;
    std::size_t length;  // of this level's folder text in `path`
    bool have = false;   // `entry` holds the current entry
    platform::DirEntry entry;
  };
  std::string path = Folder.Text();
  std::vector<Frame> stack;

  auto enter = [&](std::unique_ptr<platform::OpenFolder> dir) {
    ui::SetScreenCursor(ui::Cursor::HourGlass);
    LogPath("Sletter mappen ", path);
    Frame frame;
    frame.dir = std::move(dir);
    frame.length = path.size();
    frame.have = frame.dir && frame.dir->Next(frame.entry);
    stack.push_back(std::move(frame));
  };
  auto advance = [&](Frame& frame) {
    frame.have = frame.dir && frame.dir->Next(frame.entry);
    ServeMessages();
  };

  enter(std::move(top));
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (!frame.have) {
      // The level is done: remove its folder unless it is the one asked for.
      frame.dir.reset();  // let go of the listing; a parent handle is taken back here
      if (path != TopFolder) {
        bool removed;
        if (stack.size() > 1) {
          // The parent's current entry is still the one this level was entered by.
          Frame& parent = stack[stack.size() - 2];
          removed = parent.dir && parent.dir->RemoveSub(parent.entry);
        } else {
          removed = platform::RemoveDir(Folder);
        }
        if (!removed) LogPath("FEIL under sletting av mappen ", path);
      }
      ui::SetScreenCursor(ui::Cursor::Default);
      stack.pop_back();
      if (stack.empty()) break;
      Frame& parent = stack.back();
      path.resize(parent.length);
      advance(parent);
      continue;
    }

    const std::string& name = frame.entry.name;
    Label1.SetCaption(path + name);
    Label1.Repaint();
    if (!(frame.entry.attr & platform::faDirectory)) {
      LogPath("Sletter ", path, name);
      if (!frame.dir->DeleteEntry(frame.entry))
        LogPath("FEIL under sletting av filen ", path, name);
    } else if (name != "." && name != "..") {
      path += name;
      path += platform::kPathDelim;
      if (BeforeDescend) BeforeDescend(path);
      enter(frame.dir->OpenSub(frame.entry));
      continue;  // `frame` may have moved; the parent advances when the child is done
    }
    advance(frame);
  }
}
