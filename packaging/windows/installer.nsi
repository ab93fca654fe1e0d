; The Windows installer: per user, no administrator rights, a Start-menu entry, an entry in
; the list of installed programs, and an uninstaller that takes back all of it. In Simplified
; Chinese or English, as the system's display language is. Built by scripts/package-windows
; with makensis; the defines come from there:
;   VERSION, GUI_EXE, CLI_EXE, WEB_PAGE, ICON, LICENSE_FILE, README_FILE, OUT_FILE,
;   DECRYPTORS (the folder of the decryptors)
Unicode true
; A 64-bit installer for 64-bit programs: it also runs where no 32-bit layer is installed.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Lumaren string-encryption tool"
!define PUBLISHER "the Lumaren string-encryption tool authors"
!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\LumarenStrcrypt"
!define SHORTCUT "$SMPROGRAMS\Lumaren string-encryption tool.lnk"
; The mutex the programs hold while they run, named once for them and for this script (makensis
; works in the folder of the script).
!searchparse /file "running_instance.h" \
  '#define STRCRYPT_RUNNING_MUTEX L"' RUNNING_MUTEX '"'

Name "$(PRODUCT_NAME) ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\Lumaren strcrypt"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "$(PRODUCT_NAME) ${VERSION}"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be replaced ends the installation (Retry or Cancel); it is never skipped
; on the way to a "completed" page.
AllowSkipFiles off

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\strcrypt-gui.exe"
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for every display language that is not listed.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

; The name on the pages; the files and the registry keep the English one, whatever language
; the uninstaller later speaks.
LangString PRODUCT_NAME ${LANG_ENGLISH} "${PRODUCT}"
LangString PRODUCT_NAME ${LANG_SIMPCHINESE} "Lumaren 字符串加密工具"
LangString PROGRAM_RUNNING ${LANG_ENGLISH} \
  "The Lumaren string-encryption tool is running (strcrypt-gui.exe or strcrypt.exe).$\r$\n$\r$\n\
Close it, then choose Retry. Cancel leaves everything as it was."
LangString PROGRAM_RUNNING ${LANG_SIMPCHINESE} \
  "Lumaren 字符串加密工具正在运行（strcrypt-gui.exe 或 strcrypt.exe）。$\r$\n$\r$\n\
请关闭它，然后点击“重试”。点击“取消”则一切保持原样。"
LangString NOTHING_CHANGED ${LANG_ENGLISH} "The program is running: nothing was changed."
LangString NOTHING_CHANGED ${LANG_SIMPCHINESE} "程序正在运行：未做任何更改。"
LangString PROGRAM_LEFT ${LANG_ENGLISH} \
  "$INSTDIR still holds a program that is running. Close it and run the uninstaller again."
LangString PROGRAM_LEFT ${LANG_SIMPCHINESE} \
  "$INSTDIR 中仍有正在运行的程序。请关闭它，然后再次运行卸载程序。"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" \
  "Copyright (c) 2026 ${PUBLISHER}, MIT licence"

; Sets $0 to 1 when $INSTDIR\FILE exists and cannot be opened for writing: a program of an
; older version, which holds no mutex, or another program has it in use.
!macro FILE_IN_USE FILE
  ${If} ${FileExists} "$INSTDIR\${FILE}"
    ClearErrors
    FileOpen $1 "$INSTDIR\${FILE}" a
    ${If} ${Errors}
      StrCpy $0 1
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
!macroend

; Before any file is touched: while a program of ours runs, asks the user to close it (Retry)
; or to leave (Cancel). Cancel, and a silent run, end with nothing changed and exit code 2.
!macro WAIT_UNTIL_CLOSED UN
Function ${UN}WaitUntilClosed
  ${Do}
    StrCpy $0 0
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r1'
    ${If} $1 P<> 0
      System::Call 'kernel32::CloseHandle(p r1)'
      StrCpy $0 1
    ${EndIf}
    !insertmacro FILE_IN_USE strcrypt-gui.exe
    !insertmacro FILE_IN_USE strcrypt.exe
    ${If} $0 == 0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(PROGRAM_RUNNING)" /SD IDCANCEL IDRETRY retry
    DetailPrint "$(NOTHING_CHANGED)"
    Abort
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

; What this installation brings into being, so that a failed one takes it back and the
; uninstaller removes, once empty, what was ours: 1 for the folder that holds the installation
; folder and for the list of installed programs' key, when they were not there before (kept
; from an earlier installation over this one), and which files and folders did not exist.
Var CreatedParent
Var CreatedList
Var NewFolder
Var NewFiles

; Appends FILE to $NewFiles when $INSTDIR holds no such file yet.
!macro NOTE_IF_NEW FILE
  ${IfNot} ${FileExists} "$INSTDIR\${FILE}"
    StrCpy $NewFiles "$NewFiles|${FILE}"
  ${EndIf}
!macroend

Function NoteWhatIsNew
  ReadRegDWORD $CreatedParent HKCU "${UNINSTALL_KEY}" "CreatedParentFolder"
  ReadRegDWORD $CreatedList HKCU "${UNINSTALL_KEY}" "CreatedUninstallList"
  ${GetParent} "$INSTDIR" $0
  ${IfNot} ${FileExists} "$0\*.*"
    StrCpy $CreatedParent 1
  ${EndIf}
  ClearErrors
  EnumRegKey $0 HKCU "${UNINSTALL_LIST}" 0
  ${If} ${Errors}
    StrCpy $CreatedList 1
  ${EndIf}
  StrCpy $NewFolder 0
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $NewFolder 1
  ${EndIf}
  StrCpy $NewFiles ""
  !insertmacro NOTE_IF_NEW strcrypt-gui.exe
  !insertmacro NOTE_IF_NEW strcrypt.exe
  !insertmacro NOTE_IF_NEW strcrypt.html
  !insertmacro NOTE_IF_NEW README.txt
  !insertmacro NOTE_IF_NEW LICENSE.txt
  !insertmacro NOTE_IF_NEW uninstall.exe
FunctionEnd

; Sets $0 to 1 when the file named $1 is in $NewFiles, to 0 otherwise.
Function IsNewFile
  StrCpy $2 "$NewFiles|"
  StrCpy $3 "|$1|"
  StrLen $4 $3
  StrCpy $0 0
  StrCpy $5 0
  ${Do}
    StrCpy $6 $2 $4 $5
    ${If} $6 == ""
      ${ExitDo}
    ${ElseIf} $6 == $3
      StrCpy $0 1
      ${ExitDo}
    ${EndIf}
    IntOp $5 $5 + 1
  ${Loop}
FunctionEnd

; Removes FILE from $INSTDIR when this installation brought it.
!macro REMOVE_IF_NEW FILE
  StrCpy $1 "${FILE}"
  Call IsNewFile
  ${If} $0 == 1
    Delete "$INSTDIR\${FILE}"
  ${EndIf}
!macroend

; A failed installation (a full disk, a file that cannot be written) takes back what it
; wrote: no program of 0 bytes without an uninstaller or an entry is left behind. Files that
; were there before stay; so do folders that hold anything else.
Function .onInstFailed
  !insertmacro REMOVE_IF_NEW strcrypt-gui.exe
  !insertmacro REMOVE_IF_NEW strcrypt.exe
  !insertmacro REMOVE_IF_NEW strcrypt.html
  !insertmacro REMOVE_IF_NEW README.txt
  !insertmacro REMOVE_IF_NEW LICENSE.txt
  !insertmacro REMOVE_IF_NEW uninstall.exe
  ${If} $NewFolder == 1
    ; Out of the folder first: the current one (SetOutPath made it so) cannot be removed.
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    ${If} $CreatedParent == 1
      ${GetParent} "$INSTDIR" $0
      RMDir "$0"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Install"
  SetShellVarContext current
  Call WaitUntilClosed
  Call NoteWhatIsNew
  SetOutPath "$INSTDIR"
  ; The programs first: should one have been started in the meantime, the installation ends
  ; before anything else is replaced.
  File "/oname=strcrypt-gui.exe" "${GUI_EXE}"
  File "/oname=strcrypt.exe" "${CLI_EXE}"
  File "/oname=strcrypt.html" "${WEB_PAGE}"
  File "/oname=README.txt" "${README_FILE}"
  File "/oname=LICENSE.txt" "${LICENSE_FILE}"
  SetOutPath "$INSTDIR\decryptors"
  File "${DECRYPTORS}/strcrypt_decrypt.h"
  File "${DECRYPTORS}/strcrypt_decrypt.py"
  File "${DECRYPTORS}/strcrypt_decrypt.js"
  File "${DECRYPTORS}/strcrypt_decrypt.mjs"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\strcrypt-gui.exe" "" "$INSTDIR\strcrypt-gui.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\strcrypt-gui.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} $CreatedParent == 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "CreatedParentFolder" 1
  ${EndIf}
  ${If} $CreatedList == 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "CreatedUninstallList" 1
  ${EndIf}
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.WaitUntilClosed
  ; The programs first: one started in the meantime keeps the rest, the entry in the list of
  ; installed programs included, for another try.
  Delete "$INSTDIR\strcrypt-gui.exe"
  Delete "$INSTDIR\strcrypt.exe"
  ${If} ${FileExists} "$INSTDIR\strcrypt-gui.exe"
  ${OrIf} ${FileExists} "$INSTDIR\strcrypt.exe"
    MessageBox MB_OK|MB_ICONSTOP "$(PROGRAM_LEFT)" /SD IDOK
    Abort
  ${EndIf}
  Delete "$INSTDIR\strcrypt.html"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\decryptors\strcrypt_decrypt.h"
  Delete "$INSTDIR\decryptors\strcrypt_decrypt.py"
  Delete "$INSTDIR\decryptors\strcrypt_decrypt.js"
  Delete "$INSTDIR\decryptors\strcrypt_decrypt.mjs"
  RMDir "$INSTDIR\decryptors"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; What the installation brought into being goes too, once empty: the folder that held the
  ; installation folder and the key of the list of installed programs.
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "CreatedParentFolder"
  ${If} $0 == 1
    ${GetParent} "$INSTDIR" $1
    RMDir "$1"
  ${EndIf}
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "CreatedUninstallList"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${If} $0 == 1
    DeleteRegKey /ifempty HKCU "${UNINSTALL_LIST}"
  ${EndIf}
SectionEnd
