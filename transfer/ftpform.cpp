#include "transfer/ftpform.h"

TFTPform* FTPform = nullptr;

ui::FormDesc FTPformDesc() {
  ui::FormDesc d;
  d.name = "FTPform";
  d.caption = "FTPform";
  return d;
}

TFTPform::TFTPform() : form_(std::make_unique<ui::Form>(FTPformDesc())) {}
TFTPform::~TFTPform() = default;
