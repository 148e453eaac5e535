#include "common/startup.h"

#include <cstdint>
#include <cstdio>

#include "common/folders.h"
#include "common/identity.h"
#include "common/settings.h"
#include "common/textfil.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/shown.h"
#include "platform/textcase.h"
#include "platform/textcut.h"
#include "platform/trust.h"
#include "ui/message_box.h"

bool DebugMode = false;
std::string IniFileName = "BRASTELO.INI";
std::string IniFolder;
std::string UserOverride;

namespace {

std::string CachedProgramUser;
constexpr char kIniName[] = "BRASTELO.INI";

// The executable's file name with its extension replaced.
std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

std::string MakerSubfolder(const char* name) {
  return MakerFolder() + name + platform::kPathDelim;
}

std::string LogFolder() {
  std::string folder = GetFolder("log");
  if (!platform::DirectoryExists(folder)) {
    SetFolder("log", MakerSubfolder("log"));
    platform::ForceDirectories(GetFolder("log"));
  }
  return GetFolder("log");
}

// Said on standard error at once, and in the log once it has its name.
void Distrust(const std::string& file, platform::FileTrust trust) {
  const char* why = "den er ingen vanlig fil";
  switch (trust) {
    case platform::FileTrust::kOtherOwner: why = "den eies av en annen bruker"; break;
    case platform::FileTrust::kOthersMayWrite: why = "andre enn eieren kan skrive i den"; break;
    case platform::FileTrust::kOtherUsersLink:
      why = "den nås gjennom en lenke som eies av en annen bruker";
      break;
    default: break;
  }
  const std::string line = "ADVARSEL: Innstillingsfilen " + platform::ShownText(file) +
                           " i gjeldende mappe brukes ikke: " + std::string(why) + ".";
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  LogLine(line);
}

}  // namespace

std::string GetProgramUser() {
  if (CachedProgramUser.empty())
    CachedProgramUser = !UserOverride.empty() ? UserOverride : platform::CutText(ReadLogonUser(), 63);
  if (CachedProgramUser.empty()) CachedProgramUser = "BRUKER";
  return platform::UpperCase(CachedProgramUser);
}

CommonOptions ReadCommonOptions() {
  CommonOptions o;
  const int count = platform::ParamCount();
  // A value option does not skip its value: that is examined as an option in its own turn.
  for (int i = 1; i <= count; ++i) {
    const std::string arg = platform::ParamStr(i);
    if (arg == "--debug") {
      o.debug = true;
    } else if (arg == "-install") {
      o.debug = true;
      o.install = true;
    } else if (arg == "-ip") {
      o.ip_given = true;
      o.ip = platform::CutText(platform::ParamStr(i + 1), 15);
    } else if (arg == "--caption") {
      // accepted; its value is not used
    } else if (arg == "--user") {
      o.user_given = true;
      o.user = platform::CutText(platform::ParamStr(i + 1), 63);
    }
  }
  return o;
}

bool CommonStartup() {
  // Without a home the maker folder would be made at the root of the file system.
  if (MakerFolder().empty()) {
    ui::MessageBox("Finner ingen hjemmemappe for brukeren; programmet gjør ingenting.", "FEIL");
    return false;
  }
  const CommonOptions options = ReadCommonOptions();
  if (options.debug) DebugMode = true;
  if (options.ip_given) SetIpOverride(options.ip);
  if (options.user_given) UserOverride = options.user;
  bool tree_requested = options.install;

  // Found whatever its letter case, as on Windows.
  const std::string current = platform::ExpandFileName(platform::CurrentDir());
  std::string name = platform::FindFileName(current, kIniName);
  if (!name.empty()) {
    // Another user's file here would steer what the program empties and where it connects.
    const std::string file = platform::IncludeTrailingDelim(current) + name;
    const platform::FileTrust trust = platform::TrustFile(file);
    if (trust != platform::FileTrust::kTrusted) {
      Distrust(file, trust);
      name.clear();
    }
  }
  if (!name.empty()) {
    IniFolder = platform::IncludeTrailingDelim(current);
  } else {
    IniFolder = MakerSubfolder("etc");
    name = platform::FindFileName(IniFolder, kIniName);
    if (name.empty()) name = kIniName;
  }
  if (!platform::DirectoryExists(IniFolder)) tree_requested = true;
  IniFileName = platform::ExpandFileName(IniFolder + name);
  IniFolder = platform::ExtractFilePath(IniFileName);

  OpenSettingsFile(IniFileName);
  if (tree_requested) CreateFolderTree();
  SetFolder("etc", IniFolder);

  if (!platform::DirectoryExists(GetFolder("data"))) {
    SetFolder("data", MakerSubfolder("data"));
    CreateFolderTree();
  }

  LogFileName = LogFolder() + ChangeFileExt(platform::ExtractFileName(platform::ExePath()), ".log");

  if (ReadSettingBool("ClearLogFileOnStartup")) {
    try {
      ClearLog();
    } catch (const EInOutError&) {
      // The log held open elsewhere must not stop the program; the box says the log failed.
      ui::MessageBox("Feil under lukking av fil", "FEIL");
    }
  }
  // After the clearing, so that the lines of the tree made above survive it.
  FlushHeldLogLines();

  if (!DebugMode) DebugMode = ReadSettingBool("ProgramDebug");
  if (DebugMode) {
    LogLine("START: " + platform::ExePath());
    LogLine("INIFIL: " + IniFileName);
    LogLine("BRUKER: " + GetProgramUser());
    LogLoginBanner();
  }
  return true;
}

void CommonShutdown() {
  const bool read_only = SettingsFileReadOnly();
  // A failed save has logged its own "FEIL: " line; it updated nothing.
  const bool saved = !read_only && SaveSettingsFile();
  CloseSettingsFile();
  if (DebugMode) {
    if (read_only)
      LogLine("ADVARSEL: " + IniFileName + " er skrivebeskyttet og vil ikke bli lagret.");
    else if (saved)
      LogLine("Oppdaterer " + IniFileName);
    LogLine("AVSLUTTER PROGRAM. " + std::to_string(ErrorCount) + " feilmeldinger og " +
            std::to_string(WarningCount) + " advarsler");
  }
}
