; The cleaner's installer: the program and its README into Program Files, a Start-menu
; shortcut to the README, an uninstaller and its entry under Add/Remove Programs. /S installs
; and uninstalls without asking.
; makensis -DVERSION= -DVENDOR= -DCOPYRIGHT= -DSUMMARY= -DTARGET=x86-unicode|amd64-unicode
;          -DSTAGE=<the installed files> -DICON=<.ico> -DOUTFILE=<setup.exe> installer.nsi
Unicode true
Target ${TARGET}
SetCompressor /SOLID lzma
!include "FileFunc.nsh"

!if ${TARGET} == amd64-unicode
  !define BITS "64-bit"
  !define MENU "$SMPROGRAMS\cleaner (64-bit)"
  InstallDir "$PROGRAMFILES64\cleaner"
!else
  !define BITS "32-bit"
  !define MENU "$SMPROGRAMS\cleaner"
  InstallDir "$PROGRAMFILES\cleaner"
!endif
; A 32-bit installer writes this under WOW6432Node on 64-bit Windows, as 32-bit programs do.
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\cleaner"

Name "cleaner ${VERSION} (${BITS})"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "cleaner"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "cleaner ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "cleaner"
  SetOutPath "$INSTDIR"
  File "${STAGE}\cleaner.exe"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${MENU}"
  CreateShortcut "${MENU}\README.lnk" "$INSTDIR\README.txt"

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "cleaner ${VERSION} (${BITS})"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKLM "${UNINST_KEY}" "Comments" "${SUMMARY}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\cleaner.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there: a folder chosen by the user may hold other files.
Section "Uninstall"
  Delete "$INSTDIR\cleaner.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${MENU}\README.lnk"
  RMDir "${MENU}"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
