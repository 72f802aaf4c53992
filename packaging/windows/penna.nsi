; The Penna installer: per-machine, with a Start-menu entry, an uninstaller and an optional
; .txt association. makensis -DVERSION=x.y -DSTAGE=<install tree> -DOUTFILE=<exe> penna.nsi
Unicode true
; A 64-bit installer for a 64-bit program: it runs where only 64-bit Windows programs do.
Target amd64-unicode
!include "MUI2.nsh"

Name "Penna ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Penna"
InstallDirRegKey HKLM "Software\Penna" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Penna"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Penna (required)" SecMain
  SectionIn RO
  SetRegView 64
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteRegStr HKLM "Software\Penna" "InstallDir" "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Penna"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Penna developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\penna.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; "Open with" lists the program for text files whether or not it owns .txt.
  WriteRegStr HKLM "Software\Classes\Applications\penna.exe\shell\open\command" "" '"$INSTDIR\penna.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\Applications\penna.exe\SupportedTypes" ".txt" ""
  WriteRegStr HKLM "Software\Classes\.txt\OpenWithProgids" "Penna.Text" ""
  WriteRegStr HKLM "Software\Classes\Penna.Text" "" "Text Document"
  WriteRegStr HKLM "Software\Classes\Penna.Text\DefaultIcon" "" "$INSTDIR\penna.exe,0"
  WriteRegStr HKLM "Software\Classes\Penna.Text\shell\open\command" "" '"$INSTDIR\penna.exe" "%1"'
SectionEnd

Section "Start menu entry" SecStartMenu
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Penna"
  CreateShortcut "$SMPROGRAMS\Penna\Penna.lnk" "$INSTDIR\penna.exe"
  CreateShortcut "$SMPROGRAMS\Penna\Penna 16-bit.lnk" "$INSTDIR\penna16.exe"
  CreateShortcut "$SMPROGRAMS\Penna\Uninstall Penna.lnk" "$INSTDIR\uninstall.exe"
SectionEnd

; Off unless chosen: taking over .txt is the user's decision.
Section /o "Open .txt files with Penna" SecAssociate
  SetRegView 64
  ReadRegStr $0 HKLM "Software\Classes\.txt" ""
  StrCmp $0 "Penna.Text" +2 0
  WriteRegStr HKLM "Software\Penna" "PreviousTxtClass" "$0"
  WriteRegStr HKLM "Software\Classes\.txt" "" "Penna.Text"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  ReadRegStr $0 HKLM "Software\Classes\.txt" ""
  StrCmp $0 "Penna.Text" 0 associationDone
  ReadRegStr $1 HKLM "Software\Penna" "PreviousTxtClass"
  WriteRegStr HKLM "Software\Classes\.txt" "" "$1"
associationDone:
  DeleteRegValue HKLM "Software\Classes\.txt\OpenWithProgids" "Penna.Text"
  DeleteRegKey HKLM "Software\Classes\Penna.Text"
  DeleteRegKey HKLM "Software\Classes\Applications\penna.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Penna"
  Delete "$SMPROGRAMS\Penna\*.lnk"
  RMDir "$SMPROGRAMS\Penna"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\PENNA.HLP"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE"
  RMDir "$INSTDIR"
SectionEnd
