// The dialog that edits one server profile, the section "SERVER-SETTING-" followed by its
// setting name. It shows the stored values each time it opens and writes all of them back
// each time it closes; the password is shown plain and stored scrambled.
#pragma once
#include <memory>
#include <string>

#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"

class TServerOppsettForm {
 public:
  TServerOppsettForm();
  ~TServerOppsettForm();
  ui::Form& Form() { return *form_; }

  void FormShow();
  void FormClose();
  void passordDblClick();

  ui::Edit& server;
  ui::Label& Label1;
  ui::Label& Label2;
  ui::Edit& brukernavn;
  ui::Label& Label3;
  ui::Edit& passord;
  ui::Edit& navn;
  ui::Label& Label4;
  ui::Edit& port;
  ui::Label& Label5;
  ui::Edit& mappe;
  ui::Label& Label6;

 private:
  friend void EditServerSettings(const std::string& Caption, const std::string& SettingName);
  explicit TServerOppsettForm(std::unique_ptr<ui::Form> form);
  std::string Section() const;

  std::unique_ptr<ui::Form> form_;
  std::string SettingName;
};

extern TServerOppsettForm* ServerOppsettForm;

// Shows ServerOppsettForm modally with that caption for the profile SettingName and returns
// when it has been closed. Without the dialog (no window layer) it returns at once.
void EditServerSettings(const std::string& Caption, const std::string& SettingName);

ui::FormDesc ServerOppsettFormDesc();
