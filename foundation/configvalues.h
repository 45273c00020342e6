#pragma once
// Values of the configuration file that the pages read, set once at start-up by the
// configuration step of the main window (config/config.h). Defaults are the values before it
// ran. Start values of the program entry (ScalePercent, ScaledFontHeight, ...) are in
// foundation/startvalues.h.
#include <QString>
#include <QStringList>

namespace vorak {

extern QString IniFileName;          // the configuration file in use
extern QString IniCaption;           // [Programm] Caption
extern int DruckInfoEtikettAdd;      // 0..100
extern QString LanguageFileName2;
extern QString LanguageFileLCL;
extern QString TableFile;
extern bool TableSaveSort;
extern QString VorlageDir;           // template directory with trailing "/", or empty
extern QString TempDir;              // with trailing "/"
extern QString StartCopy;
extern QString StartRun;
extern bool MP3Enabled;
extern QString MP3Dir;               // empty unless MP3Enabled
extern QString BildDir;
extern int ISO9001Konform;           // 0..2
extern QString COMPort;
extern QString HilfeLink;
extern QString KiCadSymbolDirs;
extern QString KiCadFootprintDirs;
extern QStringList KiCadFootprintList;  // each part corrected, with trailing "/"
extern QString BauteilHandbuchDir;   // ($H)
extern QString BauteilLibDir;        // ($L)
extern QString ProjektHandbuchDir;   // ($P)
extern QString GeraetHandbuchDir;    // ($G)
extern QString DokuHandbuchDir;      // ($D)

}  // namespace vorak
