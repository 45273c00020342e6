/*
 * Defines the shared configuration variables with their start values: texts and lists begin empty,
 * switches off, ISO9001Konform at 0 and DruckInfoEtikettAdd at 1, which is what a reader sees
 * before configuration has run.
 */
#include "foundation/configvalues.h"

namespace vorak {

QString IniFileName;
QString IniCaption;
int DruckInfoEtikettAdd = 1;
QString LanguageFileName2;
QString LanguageFileLCL;
QString TableFile;
bool TableSaveSort = false;
QString VorlageDir;
QString TempDir;
QString StartCopy;
QString StartRun;
bool MP3Enabled = false;
QString MP3Dir;
QString BildDir;
int ISO9001Konform = 0;
QString COMPort;
QString HilfeLink;
QString KiCadSymbolDirs;
QString KiCadFootprintDirs;
QStringList KiCadFootprintList;
QString BauteilHandbuchDir;
QString BauteilLibDir;
QString ProjektHandbuchDir;
QString GeraetHandbuchDir;
QString DokuHandbuchDir;

}  // namespace vorak
