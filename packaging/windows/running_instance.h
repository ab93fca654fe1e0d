/* The mutex that strcrypt-gui.exe and strcrypt.exe hold while they run: the installer and the
   uninstaller look for it before they replace or remove the programs' files, which Windows
   keeps locked while a program runs. Plain C preprocessor, the name on one line in this exact
   form: installer.nsi reads it from this file. */
#ifndef STRCRYPT_RUNNING_INSTANCE_H
#define STRCRYPT_RUNNING_INSTANCE_H

#define STRCRYPT_RUNNING_MUTEX L"LumarenStrcryptRunning"

#endif
