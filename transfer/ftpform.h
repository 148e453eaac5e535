// The FTP transfer window: moves one file between the local disk and the server of the
// stored profile, showing the file name, progress and state while it works.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "transfer/ftpclient.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/progressbar.h"
#include "ui/statusbar.h"

class TFTPform {
 public:
  TFTPform();
  ~TFTPform();
  ui::Form& Form() { return *form_; }

  // Uploads LocalPath into the profile's folder. Outcome in FtpErrorCode and the log.
  void SendFil(const std::string& LocalPath);
  // Downloads the server file of LocalPath's name and puts it in LocalPath's place, keeping
  // the replaced file as the "old" sibling. Outcome in FtpErrorCode, the log and the files.
  void HentFil(const std::string& LocalPath);

  void FormShow();
  void IdFTP1Connected();
  void IdFTP1Disconnected();
  void IdFTP1WorkBegin(TWorkMode AWorkMode, std::int64_t AWorkCountMax);
  void IdFTP1Work(TWorkMode AWorkMode, std::int64_t AWorkCount);
  void IdFTP1Fallback(bool APassive, const std::string& ARefusal);

  ui::Label& ftpfil;
  ui::ProgressBar& ProgressBar1;
  ui::StatusBar& StatusBar1;
  TFtpClient IdFTP1;

 private:
  explicit TFTPform(std::unique_ptr<ui::Form> form);
  void ApplyProfile();
  // The line after a failure line that says why: the server's reply or the network error.
  void LogCause();
  std::string RemotePathOf(const std::string& LocalPath) const;
  // The bar's range is an int: a larger file is shown in units of a power of two bytes.
  void SetProgressMax(std::int64_t size);
  void ShowConnecting();

  int progress_shift_ = 0;

  std::unique_ptr<ui::Form> form_;
};

extern TFTPform* FTPform;

ui::FormDesc FTPformDesc();

