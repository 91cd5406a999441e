; The per-user installer of the Windows programs, made with Debian's makensis by
; scripts/build-windows.sh: quorvella-VERSION-setup.exe installs quorvella.exe and
; quorvella-split.exe into %LOCALAPPDATA%\Programs\Quorvella without administrator rights,
; with a Start menu shortcut, an uninstaller and an entry in the installed programs.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=3.3 -DPROGRAMS=<folder> -DREADME=<README.txt>
;            -DLICENSE=<LICENSE> -DICON=<file.ico> -DOUTFILE=<setup.exe> installer.nsi

Unicode true
Target amd64-unicode
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifndef VERSION | PROGRAMS | README | LICENSE | ICON | OUTFILE
  !error "VERSION, PROGRAMS, README, LICENSE, ICON and OUTFILE must be defined"
!endif

; One key for every version: a newer installation replaces the older one's entry.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvella"

Name "Quorvella ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Quorvella"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
BrandingText "Quorvella ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "Quorvella"
VIAddVersionKey /LANG=2052 "FileDescription" "Quorvella 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "The Quorvella developers"
VIAddVersionKey /LANG=2052 "LegalCopyright" "The Quorvella developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvella.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Sets $1 to "busy" when FILE exists and cannot be opened for writing.
!macro MARK_IF_RUNNING FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $0 "${FILE}" a
    ${If} ${Errors}
      StrCpy $1 "busy"
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
!macroend

; A program the system runs keeps its file from being opened for writing: while a copy of
; quorvella.exe or quorvella-split.exe runs from $INSTDIR, its file can be neither replaced nor
; removed. The user is asked to close it, and retries; Cancel (and a silent run, which cannot
; ask) ends the installer or uninstaller with status 2 and nothing changed.
!macro CLOSE_RUNNING_COPIES PREFIX CANCELLED
Function ${PREFIX}CloseRunningCopies
  ${Do}
    StrCpy $1 ""
    !insertmacro MARK_IF_RUNNING "$INSTDIR\quorvella.exe"
    !insertmacro MARK_IF_RUNNING "$INSTDIR\quorvella-split.exe"
    ${If} $1 == ""
      Return
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Quorvella 正在运行（窗口或 quorvella-split）。请先关闭它，再点“重试”。$\r$\n点“取消”则${CANCELLED}。" /SD IDCANCEL IDRETRY`
      ${Break}
    ${EndIf}
  ${Loop}
  SetErrorLevel 2
  Quit
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_COPIES "" "不安装"
!insertmacro CLOSE_RUNNING_COPIES "un." "不卸载"

Section
  Call CloseRunningCopies
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\quorvella.exe"
  File "${PROGRAMS}\quorvella-split.exe"
  File "${README}"
  File /oname=LICENSE.txt "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\Quorvella.lnk" "$INSTDIR\quorvella.exe" "" \
      "$INSTDIR\quorvella.exe" 0 SW_SHOWNORMAL "" "把纯文本电子书按行尾分割成几个小文件"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quorvella"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quorvella developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvella.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
  Call un.CloseRunningCopies
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Quorvella.lnk"
  Delete "$INSTDIR\quorvella.exe"
  Delete "$INSTDIR\quorvella-split.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\LICENSE"  ; as earlier versions named it
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
