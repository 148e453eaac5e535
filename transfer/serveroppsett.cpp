/*
 * Runs the server-profile dialog: EditServerSettings sets the caption and profile name, the show
 * handler fills the six fields from that profile's section and the close handler writes all six
 * back. Both handlers select the section and reset it before returning.
 */
#include "transfer/serveroppsett.h"

#include "common/settings.h"
#include "transfer/scramble.h"

TServerOppsettForm* ServerOppsettForm = nullptr;

namespace {
const char* const kSectionPrefix = "SERVER-SETTING-";
}  // namespace

TServerOppsettForm::TServerOppsettForm()
    : TServerOppsettForm(std::make_unique<ui::Form>(ServerOppsettFormDesc())) {}

// Every reference is taken from form before form_ takes ownership, which holds because the
// references are declared before form_.
TServerOppsettForm::TServerOppsettForm(std::unique_ptr<ui::Form> form)
    : server(form->Get<ui::Edit>("server")),
      Label1(form->Get<ui::Label>("Label1")),
      Label2(form->Get<ui::Label>("Label2")),
      brukernavn(form->Get<ui::Edit>("brukernavn")),
      Label3(form->Get<ui::Label>("Label3")),
      passord(form->Get<ui::Edit>("passord")),
      navn(form->Get<ui::Edit>("navn")),
      Label4(form->Get<ui::Label>("Label4")),
      port(form->Get<ui::Edit>("port")),
      Label5(form->Get<ui::Label>("Label5")),
      mappe(form->Get<ui::Edit>("mappe")),
      Label6(form->Get<ui::Label>("Label6")),
      form_(std::move(form)) {
  form_->OnShow = [this] { FormShow(); };
  form_->OnClose = [this] { FormClose(); };
  passord.OnDblClick = [this] { passordDblClick(); };
}

TServerOppsettForm::~TServerOppsettForm() = default;

// For SettingName "FTP" this gives "SERVER-SETTING-FTP", the section LoadFtpProfile reads.
std::string TServerOppsettForm::Section() const { return kSectionPrefix + SettingName; }

void TServerOppsettForm::FormShow() {
  SelectSection(Section());
  navn.SetText(ReadSetting("name"));
  server.SetText(ReadSetting("server"));
  mappe.SetText(ReadSetting("folder"));
  brukernavn.SetText(ReadSetting("username"));
  passord.SetText(UnscramblePassword(ReadSetting("password")));
  port.SetText(ReadSetting("port"));
  ResetSection();
}

// The settings store cuts each value to its limit; the stored password is cut by its own rule.
void TServerOppsettForm::FormClose() {
  SelectSection(Section());
  WriteSetting("name", navn.Text());
  WriteSetting("server", server.Text());
  WriteSetting("folder", mappe.Text());
  WriteSetting("username", brukernavn.Text());
  // Text returns the value as last set while the user has not changed the field, so an untouched
  // password is scrambled from exactly what was shown.
  WriteSetting("password", ScramblePassword(passord.Text()));
  WriteSetting("port", port.Text());
  ResetSection();
}

void TServerOppsettForm::passordDblClick() {
  // Toggles between the '*' mask and 0, which shows the password in clear.
  passord.SetPasswordChar(passord.PasswordChar() == '*' ? 0 : '*');
}

void EditServerSettings(const std::string& Caption, const std::string& SettingName) {
  TServerOppsettForm* dialog = ServerOppsettForm;
  if (!dialog) return;
  // SettingName must be set before ShowModal, since the show handler reads it to choose the
  // section.
  dialog->form_->SetCaption(Caption);
  dialog->SettingName = SettingName;
  dialog->form_->ShowModal();
}
