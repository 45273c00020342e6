#pragma once
// The configuration step of the main window's creation: finds the configuration file,
// follows one redirection, converts a file in another encoding to UTF-8, reads every key of
// ConfigKeys() with its default and range, sets the connection DB, logs the values and
// writes the file back (atomically, mode 0600) when keys were added or changed.
//
//   ConfigInput in{ProgramPath, BackupMode, IniFileName};
//   ConfigResult r = ReadConfigFile(host, in, DB());   // IniFileName and the globals are set
//
// The step touches no widget: everything the main window shows or owns goes through
// ConfigHost, which TfrmMain implements (tests use a recording fake); the configuration
// dialog asks the same host for what it takes of the main window.
#include <QCursor>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/inifile.h"
#include "foundation/uErrMessages.h"
#include "foundation/textencoding.h"

namespace vorak {

class TZConnection;

class ConfigHost {
public:
    virtual ~ConfigHost() = default;
    // TfrmMain.LogMsg
    virtual void LogMsg(const QString& msg, int kind, TColor color) = 0;
    virtual void SetSplashProgress(int /*percent*/) {}
    virtual void SetCaption(const QString& /*caption*/) {}
    virtual void SetApplicationTitle(const QString& /*title*/) {}
    // SetFormFontHeight on the main window
    virtual void SetFormFontHeight(int /*height*/) {}
    // ScaleForm of the main window and ScaleImageList of imges
    virtual void ScaleForm(int /*percent*/) {}
    // LoadStringsLang into slLanguage
    virtual void LoadStringsLang(const QString& /*fileName*/) {}
    // Loads a Qt translation file (.qm) for Qt's own texts.
    virtual void InstallTranslator(const QString& /*qmFile*/) {}
    // TfrmMain.LogToFile
    virtual bool LogToFile() const { return false; }
    virtual void SetLogToFile(bool /*on*/) {}
    // The lines of the log list lstDebug, in list order (each begins with its time).
    virtual QStringList LogListLines() const { return {}; }
    // Statement monitor (TfrmMain.SqlMonitor with zMonLogTrace as its trace handler).
    virtual void SetSqlMonitor(bool /*on*/) {}
    virtual void SetMP3TabVisible(bool /*visible*/) {}          // tabExtraMP3
    // spBLLED and spPLED; when hidden, cboLagerNr is widened to spBLLED's right edge.
    virtual void SetLedButtonsVisible(bool /*visible*/) {}
    virtual void SetClearErrMsgVisible(bool /*visible*/) {}     // btnClearErrMsg
    virtual void SetPictureDialogDir(const QString& /*dir*/) {} // oPic
    virtual void SetDeleteBtn(int /*iso9001*/) {}
    // TLibs over the symbol directories; returns the directory list as TLibs normalised it.
    virtual QString CreateSymbolLibs(const QString& dirs) { return dirs; }
    // The main window's context-menu cursor (its screen slot -31), for the configuration
    // dialog; none: the dialog loads its own.
    virtual std::optional<QCursor> PopMenuCursor() const { return std::nullopt; }
};

// The host of the running main window that the configuration dialog asks (nullptr while there
// is none: the dialog alone). The main window's wiring installs itself.
ConfigHost* KonfigDialogHost();
void SetKonfigDialogHost(ConfigHost* host);  // not owned

struct ConfigInput {
    QString programPath;  // ProgramPath
    bool backupMode = false;
    QString iniFileName;  // first value (program path with ".ini" or from the command line)
    QString etcDir = QStringLiteral("/etc/");
    QString shareVorlageDir = QStringLiteral("/usr/share/vorak/Vorlage");
    // Where Qt's own translations lie; empty: the Qt installation's.
    QString qtTranslationsDir;
};

// The Qt translation for the LCL language file: an existing ".qm" file itself, else
// "qtbase_<lang>.qm" in translationsDir for a name "<base>.<lang>.po" (the .po file itself
// need not exist); empty when the name has no language or that file does not exist.
QString QtTranslationFor(const QString& lclFile, const QString& translationsDir);

// The main window's fields that the step sets.
struct ConfigResult {
    QString iniFileName;
    int StartRO = 0;              // raw value: 2 or more locks the read-only switch
    bool StartReadOnly = false;   // TfrmMain.StartReadOnly
    bool StatusBarEnabled = true; // stBar enabled (StartRO below 2)
    bool QueryCancel = false;
    bool VersionCheckOn = false;
    int LogInFile = 0;
    int TelWaehlart = 0;
    QString TelPort, TelATStart, TelDialPrefix, TelEXE, TelEXEParam;
    int DataBaseTypeIndex = 0;    // CheckProtocoll's result
    QString Catalog;              // connection catalog: empty for SQLite, else the database
    QStringList LoggedProperties; // DB_Properties as set, key=value
    bool Written = false;         // the file was written back
};

// ---------------------------------------------------------------- the key table
enum class ConfigReader { Direct, RS, RS0, RI, Special };

enum class ConfigDefault {
    None,         // empty text or 0
    Text,         // the given text
    Number,       // the given number
    DirPlus,      // the configuration file's directory + "/" + text
    VorlageDir,   // shared template directory when it exists, else DirPlus
    HilfeLink,    // the online help address
    DBHost,       // "" for SQLite, "localhost" otherwise
    DBPort,       // 0 for SQLite, 3306 otherwise
    DBDatabase,   // SQLite: Dir + "Vorak.sq3" corrected, otherwise "vorak"
};

enum class ConfigRange { None, Clamp, Corrected, TrimCorrected, NonZero, Scaled, SplitCorrected };

struct ConfigKey {
    const char* section;
    const char* key;  // nullptr: every key of the section
    ConfigReader reader;
    ConfigDefault defaultRule;
    const char* defaultText;
    int defaultNumber;
    ConfigRange range;
    int low, high;
};

// Every key in the order the step reads them.
const std::vector<ConfigKey>& ConfigKeys();

// The default of the online help address ("$HELPFILE$" stands for the page).
QString DefaultHilfeLink();
// The address of a help page on the maker's site ($HELPFILE$ stands for the page).
QString DefaultOnlineHelpLink();
// The repair rules for a stored HilfeLink; returns the repaired value (or the value).
QString RepairHilfeLink(const QString& value);

// Text guess of the file bytes: "utf8bom", "utf8" or the guesser's charset in lower case
// ("windows-1252" when it finds nothing).
inline QString GuessIniEncoding(const QByteArray& bytes) { return GuessTextEncoding(bytes); }
// The text of bytes in the guessed encoding (a BOM is dropped); falls back to Latin-1
// when the converter does not know the charset.
inline QString DecodeIniText(const QByteArray& bytes, const QString& encoding) { return DecodeText(bytes, encoding); }

// Values of DB_Properties keys that look like secrets are logged as "*****".
bool IsSecretPropertyName(const QString& key);

// Sets keys of one section in the configuration file fileName and writes it back: the file
// is read in its own encoding, every other section, key and comment stays, and the new text
// goes through SaveIniText (BOM, UTF-8, temp file + rename, mode 0600). A missing file is
// made. On failure returns false with the log text (without "E: ") in *error.
bool WriteIniValues(const QString& fileName, const QString& section,
                    const std::vector<std::pair<QString, QString>>& values, QString* error = nullptr);

// The step. Exceptions from reading the keys reach the caller after the write-back.
ConfigResult ReadConfigFile(ConfigHost& host, const ConfigInput& input, TZConnection& db);

}  // namespace vorak
