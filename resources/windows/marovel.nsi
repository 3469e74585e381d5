; The Windows setup program: installs the bundle folder for the current user (no administrator),
; with Start-menu entries and an uninstaller listed among the system's apps. Built by
; scripts/windows-setup, which defines:
;   VERSION   the program's version (x.y.z)
;   BUNDLE    the bundle folder whose every file is installed
;   FILES     an include made from that folder: the macros InstallFiles and UninstallFiles
;   SIZE_KB   the installed size in KB
;   LICENCE   the licences joined into one text file
;   ICON      the program's icon (.ico)
;   OUTFILE   the setup program to write
; The uninstaller removes exactly the files of the list, so the user's own files stay, and never
; touches the data folder (%APPDATA%\Marovel2) or the settings (HKCU\Software\Marovel).

; 64-bit like the programs (Windows itself refuses it on a 32-bit system), and so it runs under
; a Wine without its 32-bit half.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "マロベル2"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Marovel"
!define UNINSTALLER "uninstall.exe"
!define PUBLISHER "The Marovel developers"
; The desktop program is in the bundle once it is built for Windows.
!if /FileExists "${BUNDLE}/marovel.exe"
  !define DESKTOP
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Marovel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${FILES}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef DESKTOP
  !define MUI_FINISHPAGE_RUN "$INSTDIR\marovel.exe"
!else
  !define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!endif
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "インストールしたファイルだけを削除します。取り込んだレースデータ ($APPDATA\Marovel2) と設定は残ります。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"

; The Start-menu folder of the current user (the installer and uninstaller run unelevated).
!macro StartMenuFolder
  SetShellVarContext current
  StrCpy $R9 "$SMPROGRAMS\${PRODUCT}"
!macroend

Section
  ; An earlier install goes first through its own uninstaller, which knows its own files: an
  ; update leaves none of the old version's files behind, wherever that was installed.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
    Delete "$0\${UNINSTALLER}"
    RMDir "$0"
  ${EndIf}

  !insertmacro InstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; Shortcuts start in the output folder of the moment they are made: the install folder.
  !insertmacro StartMenuFolder
  CreateDirectory "$R9"
!ifdef DESKTOP
  CreateShortcut "$R9\${PRODUCT}.lnk" "$INSTDIR\marovel.exe"
  !define DISPLAY_ICON "$INSTDIR\marovel.exe"
!else
  !define DISPLAY_ICON "$INSTDIR\${UNINSTALLER}"
!endif
  CreateShortcut "$R9\${PRODUCT} お読みください.lnk" "$INSTDIR\README.txt"
  CreateShortcut "$R9\${PRODUCT} のアンインストール.lnk" "$INSTDIR\${UNINSTALLER}"
  ; A command prompt in the user's documents (so that what the commands write lands there, not
  ; among the program's files) that finds the programs by name.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$R9\${PRODUCT} コマンドライン.lnk" "$WINDIR\System32\cmd.exe" \
    `/s /k "set "PATH=$INSTDIR;%PATH%" && marovel-cli.exe --help"`

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "${DISPLAY_ICON}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: whatever the user put there stays.
  RMDir "$INSTDIR"

  !insertmacro StartMenuFolder
!ifdef DESKTOP
  Delete "$R9\${PRODUCT}.lnk"
!endif
  Delete "$R9\${PRODUCT} コマンドライン.lnk"
  Delete "$R9\${PRODUCT} お読みください.lnk"
  Delete "$R9\${PRODUCT} のアンインストール.lnk"
  RMDir "$R9"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
