#include "common/folders.h"

#include "common/settings.h"
#include "common/textfil.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "ui/message_box.h"

namespace {

constexpr char kFoldersSection[] = "FOLDERS";
constexpr char kKeySuffix[] = "_folder";

// The standard tree in creation order, each parent before its children. The names keep "\",
// as they are the folders' names and keys.
constexpr const char* kSubfolders[] = {
    "etc",         "log",          "archive",          "data",     "data\\morvelin",
    "data\\dusko", "data\\zk4",    "data\\docs",       "spool",    "export",
    "export\\xml", "export\\csv",  "export\\html",     "export\\html\\varer",
    "import",      "images",       "tmp",              "xml",      "backup",
    "maler",       "maler\\docs",  "maler\\zk4",
};

bool EndsWithDelim(const std::string& path) {
  return !path.empty() && path.back() == platform::kPathDelim;
}

}  // namespace

std::string MakerFolder() {
  const char delim = platform::kPathDelim;
  bool unrepresentable = false;
  const std::string appdata = platform::RoamingAppDataFolder(&unrepresentable);
  // The settings file and the folder names are ANSI text, which cannot name this folder:
  // said once, and no folder is made under a look-alike name (a "?" never names a folder).
  static bool reported = false;
  if (unrepresentable && !reported) {
    reported = true;
    ui::MessageBox("Programdatamappen kan ikke skrives i tegnsettet: " + appdata, "FEIL");
  }
  if (appdata.empty()) return {};  // no home: no folder of the program's anywhere
  return appdata + delim + "Brastelo" + delim;
}

std::string GetFolder(const std::string& name) {
  if (name.empty()) return MakerFolder();
  const std::string saved = CurrentSection;
  CurrentSection = kFoldersSection;
  std::string path = ReadSetting(name + kKeySuffix);
  if (path.empty()) path = MakerFolder() + platform::NativePath(name) + platform::kPathDelim;
  if (!platform::DirectoryExists(path)) platform::ForceDirectories(path);
  if (!EndsWithDelim(path)) path += platform::kPathDelim;
  SetFolder(name, path);
  if (!ExistingSettingsFileReadOnly()) SaveSettingsFile();
  CurrentSection = saved;
  return path;
}

void SetFolder(const std::string& name, const std::string& folder) {
  const std::string saved = CurrentSection;
  CurrentSection = kFoldersSection;
  std::string path = folder;
  if (!path.empty() && !EndsWithDelim(path)) path += platform::kPathDelim;
  WriteSetting(name + kKeySuffix, path);
  CurrentSection = saved;
}

void mkdirsafe(const std::string& path) {
  int code = platform::CreateDir(path);
  if (code != 0)
    LogLine("FEIL: [mkdirsafe:" + std::to_string(code) + "] kan ikke opprette mappen " + path);
  else
    LogLine("Oppretter mappen " + path);
}

void CreateFolderTree() {
  const std::string up = std::string("..") + platform::kPathDelim + "doc";
  SetFolder("doc", platform::ExpandFileName(platform::ExtractFilePath(platform::ExePath()) + up));
  const std::string base = MakerFolder();
  LogLine("Oppretter mappen " + base + " med undermapper");
  if (!platform::DirectoryExists(base)) platform::ForceDirectories(base);
  for (const char* sub : kSubfolders) {
    const std::string path = base + platform::NativePath(sub);
    mkdirsafe(path);
    SetFolder(sub, path);
  }
}
