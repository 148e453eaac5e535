#pragma once
#include <memory>

#include "ui/form.h"

class TFTPform {
 public:
  TFTPform();
  ~TFTPform();
  ui::Form& Form() { return *form_; }

 private:
  std::unique_ptr<ui::Form> form_;
};

extern TFTPform* FTPform;

ui::FormDesc FTPformDesc();
