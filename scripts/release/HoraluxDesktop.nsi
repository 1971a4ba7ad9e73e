; The setup program of Horalux Desktop for Windows (NSIS 3, Unicode). Made by
; scripts/make-windows-package, which passes:
;   /DSTAGE=<folder laid out like the installation>  /DOUTFILE=<setup program>
;   /DVERSION=<a.b.c.d>  /DUPDATE_HOST=<host>  /DUPDATE_PORT=<port>
;   [/DSIGNING_KEY] (the stage holds update-signing-key.pem, the publisher's public key)
; Installs for all users into the 64-bit program-files folder, writes the machine-wide settings
; (HKLM\Software\Horalux, 64-bit view), a Start-menu entry and the entry in the list of installed
; programs. Upgrades in place (also with /S). Started by the program's update check with /UPDATE,
; it starts the new version when it is done.
; A 64-bit setup program: it runs where the program runs, also under a Wine without 32-bit support.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define PRODUCT "Horalux Desktop"
!define PUBLISHER "Horalux"
!define SETTINGS_KEY "Software\Horalux"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Horalux Desktop"
!define PROGRAM "HoraluxDesktop.exe"
!define SHORTCUT "$SMPROGRAMS\Horalux Desktop.lnk"
; How long a running program is waited for (in half seconds) before the setup gives up.
!define WAIT_STEPS 120

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Horalux"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

Page directory SkipDirectoryOnUpgrade
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Waits until no running program holds the installed HoraluxDesktop.exe (Windows refuses to open a
; running program's file for writing). The update check ends the program before it starts the
; setup, so that wait is short; a program started by hand is asked to end, never ended by force.
!macro WAIT_FOR_PROGRAM un
Function ${un}WaitForProgram
    StrCpy $R1 0
    again:
    ${IfNot} ${FileExists} "$INSTDIR\${PROGRAM}"
        Return
    ${EndIf}
    ClearErrors
    FileOpen $R0 "$INSTDIR\${PROGRAM}" a
    ${IfNot} ${Errors}
        FileClose $R0
        Return
    ${EndIf}
    IntOp $R1 $R1 + 1
    ${If} $R1 < ${WAIT_STEPS}
        Sleep 500
        Goto again
    ${EndIf}
    ${If} ${Silent}
        SetErrorLevel 5
        Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT} is still running. End it (its tray menu: Exit) and choose Retry." \
        /SD IDCANCEL IDRETRY retry
    SetErrorLevel 5
    Quit
    retry:
    StrCpy $R1 0
    Goto again
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM ""
!insertmacro WAIT_FOR_PROGRAM "un."

Var Upgrade

; An upgrade goes where the installed version lives: no folder to choose.
Function SkipDirectoryOnUpgrade
    ${If} $Upgrade == 1
        Abort
    ${EndIf}
FunctionEnd

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        SetErrorLevel 3
        Quit
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
    ; An upgrade goes where the installed version lives.
    ReadRegStr $0 HKLM "${SETTINGS_KEY}" "path"
    ${If} $0 != ""
        StrCpy $INSTDIR $0
        StrCpy $Upgrade 1
    ${EndIf}
    ; Started by the program's update check: the user agreed already, so the setup shows its
    ; progress and closes by itself.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/UPDATE" $1
    ${IfNot} ${Errors}
        SetAutoClose true
    ${EndIf}
FunctionEnd

Section "Install"
    Call WaitForProgram
    SetOutPath "$INSTDIR"
    File "${STAGE}\HoraluxDesktop.exe"
    File "${STAGE}\HoraluxRunner.exe"
    File "${STAGE}\HoraluxHelp.html"
    File "${STAGE}\cacert.pem"
    !ifdef SIGNING_KEY
        File "${STAGE}\update-signing-key.pem"
    !endif
    SetOutPath "$INSTDIR\Data\Language"
    File "${STAGE}\Data\Language\*.*"
    SetOutPath "$INSTDIR\Data\Graphics"
    File "${STAGE}\Data\Graphics\*.*"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    WriteRegStr HKLM "${SETTINGS_KEY}" "path" "$INSTDIR"
    WriteRegStr HKLM "${SETTINGS_KEY}" "updateHost" "${UPDATE_HOST}"
    WriteRegDWORD HKLM "${SETTINGS_KEY}" "updatePort" ${UPDATE_PORT}
    !ifdef SIGNING_KEY
        WriteRegStr HKLM "${SETTINGS_KEY}" "updateSigningKeyFile" "update-signing-key.pem"
    !endif

    CreateShortCut "${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\${PROGRAM}$\",0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\Uninstall.exe$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\Uninstall.exe$\" /S"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"

    ; Started by the program's update check: the new version takes the old one's place. Through
    ; the shell's explorer, so that it runs with the user's own rights, not the setup's.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/UPDATE" $1
    ${IfNot} ${Errors}
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\${PROGRAM}"'
    ${EndIf}
SectionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

; Each user's settings (HKCU\Software\Horalux), journal and hours stay: they are the user's.
Section "Uninstall"
    Call un.WaitForProgram
    Delete "$INSTDIR\HoraluxDesktop.exe"
    Delete "$INSTDIR\HoraluxRunner.exe"
    Delete "$INSTDIR\HoraluxHelp.html"
    Delete "$INSTDIR\cacert.pem"
    Delete "$INSTDIR\update-signing-key.pem"
    RMDir /r "$INSTDIR\Data"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${SETTINGS_KEY}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
