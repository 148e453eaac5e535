/*
 * Runs one FTP upload or download from a progress window. Each session copies the shared profile
 * into the client, connects, transfers, disconnects and hides the window. The client's events
 * drive the status bar and the progress bar, and its fallback notice goes to the log. FtpErrorCode
 * is cleared at the start of each session and set to 500, 501, 502 or 503 where a step fails. A
 * download is written to a ".tmp" sibling and replaces the local file only while that code stays
 * 0.
 */
#include "transfer/ftpform.h"

#include <limits>

#include "common/textfil.h"
#include "platform/fs.h"
#include "transfer/fileutil.h"
#include "transfer/ftpprofile.h"

TFTPform* FTPform = nullptr;

TFTPform::TFTPform() : TFTPform(std::make_unique<ui::Form>(FTPformDesc())) {}

TFTPform::TFTPform(std::unique_ptr<ui::Form> form)
    : ftpfil(form->Get<ui::Label>("ftpfil")),
      ProgressBar1(form->Get<ui::ProgressBar>("ProgressBar1")),
      StatusBar1(form->Get<ui::StatusBar>("StatusBar1")),
      form_(std::move(form)) {
  // Each handler lambda captures this, which is why the destructor clears every one of them.
  form_->OnShow = [this] { FormShow(); };
  IdFTP1.OnConnected = [this] { IdFTP1Connected(); };
  IdFTP1.OnDisconnected = [this] { IdFTP1Disconnected(); };
  IdFTP1.OnWorkBegin = [this](TWorkMode m, std::int64_t max) { IdFTP1WorkBegin(m, max); };
  IdFTP1.OnWork = [this](TWorkMode m, std::int64_t count) { IdFTP1Work(m, count); };
  IdFTP1.OnFallback = [this](bool passive, const std::string& why) {
    IdFTP1Fallback(passive, why);
  };
}

TFTPform::~TFTPform() {
  // No events into a window that is going away.
  IdFTP1.OnConnected = nullptr;
  IdFTP1.OnDisconnected = nullptr;
  IdFTP1.OnWorkBegin = nullptr;
  IdFTP1.OnWork = nullptr;
  IdFTP1.OnFallback = nullptr;
}

void TFTPform::FormShow() {
  form_->SetCaption(FtpProfile.Host);
  ftpfil.SetCaption("");
  ftpfil.Repaint();
}

void TFTPform::IdFTP1Connected() {
  StatusBar1.SetPanelText(1, "Tilkoblet");
  StatusBar1.Repaint();
}

void TFTPform::IdFTP1Disconnected() {
  StatusBar1.SetPanelText(1, "Frakoblet");
  StatusBar1.Repaint();
}

void TFTPform::IdFTP1WorkBegin(TWorkMode AWorkMode, std::int64_t) {
  if (AWorkMode == TWorkMode::wmRead)
    StatusBar1.SetPanelText(1, "Laster ned data");
  else if (AWorkMode == TWorkMode::wmWrite)
    StatusBar1.SetPanelText(1, "Laster opp data");
  StatusBar1.Repaint();
}

// The shift grows until the size fits an int. A 5368709120-byte file needs shift 2, which gives a
// maximum of 1342177280, and IdFTP1Work shifts each count by the same amount.
void TFTPform::SetProgressMax(std::int64_t size) {
  progress_shift_ = 0;
  while ((size >> progress_shift_) > std::numeric_limits<int>::max()) ++progress_shift_;
  ProgressBar1.SetMax(static_cast<int>(size >> progress_shift_));
}

void TFTPform::IdFTP1Work(TWorkMode, std::int64_t AWorkCount) {
  // The same scale as the range, so the last count puts the bar at its maximum.
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  std::int64_t scaled = AWorkCount >> progress_shift_;
  // A count past the announced size is clamped to the maximum instead of overflowing the int.
  ProgressBar1.SetPosition(static_cast<int>(scaled > kMax ? kMax : scaled));
  ProgressBar1.Repaint();
  StatusBar1.SetPanelText(0, std::to_string(AWorkCount));
  StatusBar1.Repaint();
}

void TFTPform::IdFTP1Fallback(bool APassive, const std::string& ARefusal) {
  // APassive is the mode now being tried, so the mode that was refused is its opposite.
  LogLine(std::string(APassive ? "FTP: Aktiv" : "FTP: Passiv") + " modus ble avvist (" + ARefusal +
          "), prøver på nytt i " + (APassive ? "passiv" : "aktiv") + " modus");
}

void TFTPform::LogCause() { LogLine("FTP: Årsak: " + IdFTP1.LastError()); }

// The caption names the host this transfer connects to, not the one the window was shown with.
void TFTPform::ShowConnecting() {
  form_->SetCaption(IdFTP1.Host);
  form_->Repaint();
}

// This is called at every session just before connecting, so the client holds that session's
// profile values.
void TFTPform::ApplyProfile() {
  IdFTP1.Host = FtpProfile.Host;
  IdFTP1.Username = FtpProfile.User;
  IdFTP1.Password = FtpProfile.Password;
  IdFTP1.Port = FtpProfile.Port;
  IdFTP1.Passive = FtpProfile.Passive;
  IdFTP1.Tls = FtpProfile.Tls;
  IdFTP1.TlsFingerprint = FtpProfile.TlsFingerprint;
}

// The profile folder and the local file name are joined with exactly one slash. An empty folder
// gives the bare name, and folder "in" with file "a.dat" gives "in/a.dat".
std::string TFTPform::RemotePathOf(const std::string& LocalPath) const {
  std::string path = FtpProfile.Folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + platform::ExtractFileName(LocalPath);
}

void TFTPform::SendFil(const std::string& LocalPath) {
  FtpErrorCode = 0;
  form_->Show();
  ftpfil.SetCaption(platform::ExtractFileName(LocalPath));
  ftpfil.Repaint();
  LogLine("FTP: Starter ny sesjon for opplasting av " + LocalPath);
  ProgressBar1.SetPosition(0);
  // The size is measured before any connection is made, so a file that cannot be opened for
  // reading and writing ends the session without network traffic.
  std::int64_t size = LocalFileSize(LocalPath);
  if (size < 0) {
    LogLine("FTP: Kan ikke finne filstørrelse, avbryter.");
    form_->Hide();
    return;
  }
  SetProgressMax(size);
  EnsureFtpProfile();
  ApplyProfile();
  ShowConnecting();
  LogLine("FTP: Kobler til " + IdFTP1.Host + " som bruker " + IdFTP1.Username);
  if (!IdFTP1.Connect()) {
    LogLine("FTP: Feil nr. 502, kunne ikke koble til");
    LogCause();
    FtpErrorCode = 502;
  }
  // Connect closes the connection again when it fails, so after error 502 this block is skipped
  // and the window is simply hidden.
  if (IdFTP1.Connected()) {
    std::string RemotePath = RemotePathOf(LocalPath);
    // A refused or broken store is a failure of its own, never passed off as success.
    if (!IdFTP1.Put(LocalPath, RemotePath)) {
      LogLine("FTP: Feil nr. 503, kan ikke laste opp filen " + LocalPath);
      LogCause();
      FtpErrorCode = 503;
    }
    IdFTP1.Disconnect();
    LogLine("FTP: Kobler fra.");
  }
  form_->Hide();
}

void TFTPform::HentFil(const std::string& LocalPath) {
  FtpErrorCode = 0;
  form_->Show();
  ftpfil.SetCaption(platform::ExtractFileName(LocalPath));
  ftpfil.Repaint();
  LogLine("FTP: Starter ny sesjon for nedlasting av " + ftpfil.Caption() + " til " +
          platform::ExtractFilePath(LocalPath));
  ProgressBar1.SetPosition(0);
  // Both sibling paths are derived before connecting: the download goes to ".tmp", and the file it
  // replaces moves to ".old".
  std::string TmpPath = SwapExtension(LocalPath, "tmp");
  std::string OldPath = SwapExtension(LocalPath, "old");
  EnsureFtpProfile();
  std::string RemotePath = RemotePathOf(LocalPath);
  ApplyProfile();
  ShowConnecting();
  LogLine("FTP: Kobler til " + IdFTP1.Host + " som bruker " + IdFTP1.Username);
  form_->Repaint();

  std::int64_t size = -1;
  // Size returns true with -1 when the server gives no usable byte count, and that is treated as a
  // missing file. A false result from Connect or from Size leads to error 501 instead.
  if (IdFTP1.Connect() && IdFTP1.Size(RemotePath, size)) {
    if (size == -1) {
      LogLine("FTP: finner ikke filen " + RemotePath + ", avbryter forbindelse");
      IdFTP1.Disconnect();
      LogLine("FTP: " + IdFTP1.Host + " frakoblet");
      form_->Hide();
      return;
    }
    SetProgressMax(size);
    LogLine("FTP: filstørrelse " + std::to_string(size));
  } else {
    LogLine("FTP: Feil nr. 501, kunne ikke koble til " + IdFTP1.Host + " med brukernavn " +
            IdFTP1.Username);
    LogCause();
    FtpErrorCode = 501;
  }

  // This is set only once Get is attempted, so a ".tmp" left by an earlier session survives a
  // failed connect.
  bool retrieved = false;
  if (IdFTP1.Connected()) {
    LogLine("FTP: Tilkoblet, henter filen " + RemotePath);
    retrieved = true;
    // Fewer bytes than the size query announced is a cut download, never a new local file.
    if (!IdFTP1.Get(RemotePath, TmpPath, size)) {
      LogLine("FTP: Feil nr. 500, kan ikke laste ned filen " + LocalPath +
              ". Sjekk at filen ikke er i bruk.");
      LogCause();
      FtpErrorCode = 500;
    }
    IdFTP1.Disconnect();
    LogLine("FTP: Kobler fra.");
  }
  form_->Hide();

  // What a failed download wrote is no use to anyone and can be large; the user's file and
  // its "old" sibling are not touched.
  if (retrieved && FtpErrorCode != 0 && platform::FileExists(TmpPath) &&
      platform::DeleteFile(TmpPath))
    LogLine("FTP: slettet ufullstendig fil: " + TmpPath);

  // The local file is replaced only by a complete, non-empty download; each step is tried
  // whatever the one before did, and a rename never replaces an existing file.
  if (FtpErrorCode == 0 && LocalFileSize(TmpPath) > 0) {
    // If OldPath exists and cannot be deleted, both renames below fail and the download stays in
    // the ".tmp" file.
    if (platform::DeleteFile(OldPath)) LogLine("FTP: slettet midlertidig fil: " + OldPath);
    if (platform::RenameFile(LocalPath, OldPath))
      LogLine("FTP: endret navn på " + LocalPath + " til " + OldPath);
    // When no local file existed, the rename above fails harmlessly and this rename still puts the
    // download in place.
    if (platform::RenameFile(TmpPath, LocalPath))
      LogLine("FTP: endret navn på " + TmpPath + " til " + LocalPath);
  }
}
