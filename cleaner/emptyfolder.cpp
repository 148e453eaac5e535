#include "cleaner/emptyfolder.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "common/textfil.h"
#include "platform/folder.h"
#include "platform/fs.h"
#include "platform/shown.h"

namespace {
void Tell(const std::function<void()>& event) {
  if (event) event();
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

void EmptyFolder(const platform::OsPath& top, const WalkEvents& events,
                 const std::function<bool(const std::string& resolved)>& accept) {
  std::unique_ptr<platform::OpenFolder> dir = platform::OpenFolder::Open(top);
  if (!dir) return;
  if (accept && !accept(dir->ResolvedPath())) return;
  if (dir->Protected()) {
    RefuseFolder(top.Text());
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
  std::string path = top.Text();
  std::vector<Frame> stack;
  // Levels go deepest first, also when a listener throws: a level may hand its parent's handle
  // back as it goes.
  struct Unwind {
    std::vector<Frame>& stack;
    ~Unwind() {
      while (!stack.empty()) stack.pop_back();
    }
  } unwind{stack};

  auto enter = [&](std::unique_ptr<platform::OpenFolder> opened) {
    Tell(events.folder_entered);
    LogPath("Sletter mappen ", path);
    Frame frame;
    frame.dir = std::move(opened);
    frame.length = path.size();
    frame.have = frame.dir && frame.dir->Next(frame.entry);
    stack.push_back(std::move(frame));
  };
  auto advance = [&](Frame& frame) {
    frame.have = frame.dir && frame.dir->Next(frame.entry);
    Tell(events.entry_done);
  };

  enter(std::move(dir));
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (!frame.have) {
      frame.dir.reset();  // let go of the listing; a parent handle is taken back here
      // The level is done; its folder goes unless it is the top. The parent's current entry
      // is still the one this level was entered by.
      if (stack.size() > 1) {
        Frame& parent = stack[stack.size() - 2];
        if (!(parent.dir && parent.dir->RemoveSub(parent.entry)))
          LogPath("FEIL under sletting av mappen ", path);
      }
      Tell(events.folder_done);
      stack.pop_back();
      if (stack.empty()) break;
      Frame& parent = stack.back();
      path.resize(parent.length);
      advance(parent);
      continue;
    }

    const std::string& name = frame.entry.name;
    if (events.entry) events.entry(path + name);
    if (!(frame.entry.attr & platform::faDirectory)) {
      LogPath("Sletter ", path, name);
      if (!frame.dir->DeleteEntry(frame.entry))
        LogPath("FEIL under sletting av filen ", path, name);
    } else if (name != "." && name != "..") {
      path += name;
      path += platform::kPathDelim;
      if (events.descending) events.descending(path);
      enter(frame.dir->OpenSub(frame.entry));
      continue;  // `frame` may have moved; the parent advances when the child is done
    }
    advance(frame);
  }
}
