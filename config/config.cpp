// The configuration step of the main window's creation.
#include "config/config.h"
#include "foundation/storedlinks.h"
#include "techdata/webabfrage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLibraryInfo>

#include <cstdio>
#include <exception>

#include "database/connection.h"
#include "database/dbtypes.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/extlibs.h"
#include "foundation/paths.h"
#include "foundation/startvalues.h"
#include "resources/templates.h"
#include "vorak_version.h"

namespace vorak {

namespace {
// Finds the program's INI file, reads its settings and spreads them over global variables, the
// database connection, the main window behind the host interface and the returned result. One pass
// over a key table drives this: for each entry it works out a default, reads the value, adjusts it
// and hands it to the branch for that key. Later entries use what earlier ones set, so the order
// of the table matters. Missing keys are added to the text in memory, which is saved once at the
// end. A separate function changes single values in an INI file without this pass.
ConfigHost* g_konfigDialogHost = nullptr;
}  // namespace

ConfigHost* KonfigDialogHost() { return g_konfigDialogHost; }
// Only the pointer is stored and nothing here deletes the host, so whoever sets it must clear it
// with nullptr before the host goes away.
void SetKonfigDialogHost(ConfigHost* host) { g_konfigDialogHost = host; }

namespace {

const QString kConvertWarning = QStringLiteral("W: Convert INI filte to UTF8: ");

// A file that is missing and one that cannot be opened look the same here: exists is false and
// both strings are empty.
struct LoadedIni {
    bool exists = false;
    QString encoding;  // empty for a missing file
    QString text;
};

LoadedIni loadIni(const QString& fileName) {
    LoadedIni r;
    QFile f(fileName);
    if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly)) return r;
    const QByteArray bytes = f.readAll();
    r.exists = true;
    // The encoding is guessed from the raw bytes first, because the decoding depends on it. It is
    // kept so that the caller can tell whether the file needs converting.
    r.encoding = GuessIniEncoding(bytes);
    r.text = DecodeIniText(bytes, r.encoding);
    return r;
}

// Only the first four characters count, in either case: "UTF8BOM" passes, "utf-8" does not. The
// empty name of a missing file does not pass either, which later causes a new file to be written.
bool isUtf8Guess(const QString& encoding) { return encoding.left(4).toLower() == QLatin1String("utf8"); }

// An empty string would become "/", the root folder, so callers with an optional directory test
// for empty first.
QString withSlash(QString dir) {
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

// The two readers of the step with their write-back of missing keys.
class KeyReader {
public:
    // The reader keeps a reference, so the TIniFile must outlive it, and what it adds is in that
    // object's text until the file is saved.
    KeyReader(TIniFile& ini, bool writable) : ini_(ini), writable_(writable) {}

    int RI(const QString& section, const QString& key, int def) {
        TraceScope trace(QStringLiteral("ReadInteger"));
        // For a key that exists, the fallback is 0 and not def; the default counts only for a
        // missing key.
        if (ini_.KeyExists(section, key)) return ini_.ReadInteger(section, key, 0);
        if (writable_) {
            ini_.WriteInteger(section, key, def);
            changed = true;
        }
        return def;
    }

    QString RS(const QString& section, const QString& key, const QString& def, bool emptyMeansDefault) {
        TraceScope trace(QStringLiteral("ReadString"));
        if (ini_.KeyExists(section, key)) {
            const QString v = ini_.ReadString(section, key, QString());
            // With emptyMeansDefault an existing but empty key yields the default, yet the file
            // keeps its empty value. Without it, the empty value is a valid setting.
            return (v.isEmpty() && emptyMeansDefault) ? def : v;
        }
        if (writable_) {
            // An empty default is stored as a single blank, while the caller still gets the empty
            // string.
            ini_.WriteString(section, key, def.isEmpty() ? QStringLiteral(" ") : def);
            changed = true;
        }
        return def;
    }

    // Unlike the two readers, this replaces a value that is already there. On a file that cannot
    // be written it does nothing.
    void write(const QString& section, const QString& key, const QString& value) {
        if (!writable_) return;
        ini_.WriteString(section, key, value);
        changed = true;
    }

    bool writable() const { return writable_; }
    // This decides whether step 8 saves the file. It is also set from outside the class, for a
    // needed conversion and for removed sections.
    bool changed = false;

private:
    TIniFile& ini_;
    bool writable_;
};

}  // namespace

// Returns the path of an existing .qm file, or an empty string if there is none. A .qm name is
// taken as it is; from other names only the language is used, so "lclstrconsts.de.po" leads to
// qtbase_de.qm in translationsDir.
QString QtTranslationFor(const QString& lclFile, const QString& translationsDir) {
    if (lclFile.endsWith(QLatin1String(".qm"), Qt::CaseInsensitive)) return QFileInfo(lclFile).isFile() ? lclFile : QString();
    // "lclstrconsts.<lang>.po": the language is the part before the last suffix
    const QStringList parts = QFileInfo(lclFile).fileName().split(QLatin1Char('.'));
    // A name such as "de.po" has only two parts and therefore no language between a base name and
    // a suffix.
    if (parts.size() < 3) return {};
    const QString lang = parts.at(parts.size() - 2);
    // Accepts "de" or "pt_BR". Anything else in that position is not a language and must not end
    // up in a file name.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z]{2})?$"));
    if (!valid.match(lang).hasMatch()) return {};
    const QString qm = QDir(translationsDir).filePath(QStringLiteral("qtbase_") + lang + QStringLiteral(".qm"));
    return QFileInfo(qm).isFile() ? qm : QString();
}

// The steps build on each other: the file must be settled before its folder can serve for
// defaults, and all keys must be read before the directories are checked and logged. An exception
// from steps 5 to 7 is held back until the file has been saved. Besides the result, the function
// sets many globals, and these keep their values even when it throws.
ConfigResult ReadConfigFile(ConfigHost& host, const ConfigInput& input, TZConnection& db) {
    TraceScope trace(QStringLiteral("TfrmMain.ReadConfigFile"));
    ConfigResult res;
    auto log = [&](const QString& msg, TColor color = clNone) { host.LogMsg(msg, 0, color); };

    // 1. search. Without a file beside the program or on the command line, the file lives
    // in the user's configuration folder, and what the program writes in the user's data
    // folder; the older places in HOME and /etc are still found.
    QString iniName = input.iniFileName;
    // Set when the file lives in the user's configuration folder. It then moves the default
    // directories to the data folder and makes new directories private.
    bool userPlaces = false;
    if (!QFileInfo::exists(iniName)) {
        // Only the default name beside the program may be replaced by the user's file. A different
        // name that does not exist can still fall back to the older places, and otherwise stays as
        // given.
        const bool besideProgram = iniName == ChangeFileExt(input.programPath, QStringLiteral(".ini"));
        const QString user = UserConfigFile();
        const QString home1 = KorrectPath(QStringLiteral("%HOME%/Vorak/Vorak.ini"));
        const QString home2 = KorrectPath(QStringLiteral("%HOME%/.vorak"));
        // The folder and the name are joined directly, so etcDir has to end with a slash. The
        // program path "/usr/bin/vorak" gives "vorak.ini" there.
        const QString etc = input.etcDir + QFileInfo(input.programPath).completeBaseName() + QStringLiteral(".ini");
        if (besideProgram && QFileInfo(user).isFile()) {
            iniName = user;
            userPlaces = true;
        } else if (QFileInfo(home1).isFile()) {
            iniName = home1;
        } else if (QFileInfo::exists(home2) && !QFileInfo(home2).isDir()) {
            iniName = home2;
        } else if (QFileInfo(etc).isFile()) {
            iniName = etc;
        } else if (besideProgram) {
            // Nothing was found, so this names a file that does not exist yet; step 8 creates it.
            iniName = user;
            userPlaces = true;
        }
    }
    // The folders must exist before a default points into them or the file is saved. A failure is
    // only logged, and the start goes on.
    if (userPlaces) {
        if (!ForcePrivatePath(UserConfigDir()))
            log(QStringLiteral("E: Cannot create directory: ") + UserConfigDir(), clLogError);
        if (!ForcePrivatePath(UserDataDir()))
            log(QStringLiteral("E: Cannot create directory: ") + UserDataDir(), clLogError);
    }

    // 2. reading
    LoadedIni loaded = loadIni(iniName);
    TIniFile ini(loaded.text);
    // Both redirection values are taken from the first file now, because its text is replaced once
    // the redirection takes effect.
    QString iniLocation = ini.ReadString(QStringLiteral("Programm"), QStringLiteral("IniLocation"), QString());
    const bool iniLocationOnly = ini.ReadInteger(QStringLiteral("Programm"), QStringLiteral("IniLocationOnly"), 0) != 0;

    auto fileWritable = [](const QString& name) {
        const QFileInfo fi(name);
        // A missing file counts as writable, so that the first start can create it with the
        // defaults.
        return !fi.exists() || fi.isWritable();
    };

    // 3. redirection (one hop: the target's own IniLocation is not followed)
    if (!iniLocation.isEmpty()) {
        iniLocation = KorrectPath(iniLocation);
        if (QFileInfo(iniLocation).isFile()) {
            // The first file has to be converted here, since step 8 saves only the file that
            // iniName points to at the end.
            if (loaded.exists && !isUtf8Guess(loaded.encoding) && QFileInfo(iniName).isWritable()) {
                log(kConvertWarning + iniName, clLogNote);
                QString why;
                if (!SaveIniText(iniName, loaded.text, &why))
                    log(QStringLiteral("E: Cannot write INI file: ") + iniName + QStringLiteral(" (") + why +
                            QStringLiteral(")"),
                        clLogError);
            }
            iniName = iniLocation;
            log(QStringLiteral("Parameter [Programm] IniLocation=") + iniName);
            loaded = loadIni(iniName);
            ini.SetText(loaded.text);
        } else if (iniLocationOnly) {
            // With IniLocationOnly the named file is used even though it does not exist: the
            // settings start empty and the defaults are written there. Without it, the first file
            // stays in use and only an error is logged.
            iniName = iniLocation;
            log(QStringLiteral("W: Parameter [Programm] IniLocation=") + iniName, clLogNote);
            loaded = LoadedIni{};
            ini.Clear();
        } else {
            log(QStringLiteral("E: Error file not found: Parameter [Programm] IniLocation=") + iniLocation);
        }
    }
    IniFileName = iniName;
    res.iniFileName = iniName;

    // 4. state of the file
    host.SetSplashProgress(65);
    KeyReader rd(ini, fileWritable(iniName));
    // A missing file has no encoding and so counts as changed as well, which makes the first start
    // write a file even if no key were added.
    rd.changed = !isUtf8Guess(loaded.encoding);
    if (rd.changed) log(kConvertWarning + iniName, clLogNote);
    log(QStringLiteral("Use INI file: ") + iniName);
    if (input.backupMode) {
        std::fputs((QStringLiteral("Use INI file: ") + iniName + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }

    // Dir of the defaults: the file's own folder, or the user's data folder
    bool vorlageDefault = false;  // VorlageDir is the data folder's own default
    // For "/opt/v/Vorak.ini" this is "/opt/v/". The slash is needed because the defaults are
    // appended directly.
    const QString dir = withSlash(userPlaces ? UserDataDir() : QFileInfo(iniName).absolutePath());
    std::exception_ptr failure;
    try {
        // 5. keys in table order
        bool sqliteDefaults = true;
        // The flag above changes when the [DB] Protocol entry is handled, so the host, port and
        // database entries get defaults that fit the protocol only if they come after it. The same
        // holds for ScaleFormular before the scaled values, and MP3 before MP3Dir.
        for (const ConfigKey& k : ConfigKeys()) {
            const QString sec = QString::fromLatin1(k.section);
            const QString key = k.key ? QString::fromUtf8(k.key) : QString();
            // An entry without a key stands for a whole section and never matches here; it has its
            // own branch further down.
            auto is = [&](const char* s, const char* n) {
                return qstrcmp(k.section, s) == 0 && k.key && qstrcmp(k.key, n) == 0;
            };
            QString def;
            // Number and DBPort leave def empty, since their defaults travel as numbers in defNum.
            switch (k.defaultRule) {
                case ConfigDefault::None: break;
                case ConfigDefault::Text: def = QString::fromUtf8(k.defaultText); break;
                case ConfigDefault::Number: break;
                case ConfigDefault::DirPlus: def = dir + QString::fromUtf8(k.defaultText); break;
                case ConfigDefault::VorlageDir:
                    def = QFileInfo(input.shareVorlageDir).isDir() ? input.shareVorlageDir
                                                                   : dir + QString::fromUtf8(k.defaultText);
                    break;
                case ConfigDefault::HilfeLink: def = DefaultHilfeLink(); break;
                case ConfigDefault::DBHost: def = sqliteDefaults ? QString() : QStringLiteral("localhost"); break;
                case ConfigDefault::DBPort: break;
                case ConfigDefault::DBDatabase:
                    def = sqliteDefaults ? KorrectPath(dir + QString::fromUtf8(k.defaultText)) : QStringLiteral("vorak");
                    break;
            }
            int defNum = k.defaultNumber;
            if (k.defaultRule == ConfigDefault::DBPort) defNum = sqliteDefaults ? 0 : 3306;

            // generic read
            QString s;
            int n = 0;
            // Only RS, RS0 and RI add a missing key to the file. Direct reads the value both as
            // text and as number and adds nothing, and Special leaves everything to the key's
            // branch below.
            switch (k.reader) {
                case ConfigReader::Direct:
                    s = ini.ReadString(sec, key, QString());
                    n = ini.ReadInteger(sec, key, 0);
                    break;
                case ConfigReader::RS: s = rd.RS(sec, key, def, true); break;
                case ConfigReader::RS0:
                    if (k.key) s = rd.RS(sec, key, def, false);
                    break;
                case ConfigReader::RI: n = rd.RI(sec, key, defNum); break;
                case ConfigReader::Special: break;
            }
            // Scaled uses integer arithmetic, so 25 at 150 percent becomes 37. TrimCorrected also
            // removes the single blank that RS stores for an empty default.
            switch (k.range) {
                case ConfigRange::Clamp: n = qBound(k.low, n, k.high); break;
                case ConfigRange::Corrected: s = KorrectPath(s); break;
                case ConfigRange::TrimCorrected: s = KorrectPath(s.trimmed()); break;
                case ConfigRange::Scaled: n = n * ScalePercent / 100; break;
                default: break;
            }

            if (is("Programm", "IniLocation") || is("Programm", "IniLocationOnly")) {
                // taken in step 3
            } else if (is("Programm", "Version")) {
                // The file is touched only when the version differs, so a normal start does not
                // rewrite it for this.
                if (s != QStringLiteral(VORAK_VERSION)) rd.write(sec, key, QStringLiteral(VORAK_VERSION));
            } else if (is("Programm", "Caption")) {
                IniCaption = s;
                host.SetCaption(IniCaption + QStringLiteral(" - Vorak V") + QStringLiteral(VORAK_VERSION) +
                                QStringLiteral(VORAK_VERSION_SUFFIX));
                host.SetApplicationTitle(QStringLiteral("Vorak - ") + IniCaption);
            } else if (is("Programm", "DruckInfoEtikettAdd")) {
                DruckInfoEtikettAdd = n;
            } else if (is("Programm", "ScaleFormular")) {
                ScalePercent = n;
            } else if (is("Linux", "ComboItemHeight")) {
                ScaledComboItemHeight = n;
            } else if (is("Linux", "FontHeight")) {
                ScaledFontHeight = n;
                host.SetFormFontHeight(n);
                // The form is scaled after its font height is set, and 100 percent needs no call.
                if (ScalePercent != 100) host.ScaleForm(ScalePercent);
            } else if (is("Programm", "LanguageFile")) {
                LanguageFileName = s;
                host.LoadStringsLang(s);
            } else if (is("Programm", "LanguageFile2")) {
                LanguageFileName2 = s;
                host.LoadStringsLang(s);
            } else if (is("Programm", "LanguageFileLCL")) {
                // An existing but empty key stays empty and thereby turns the Qt translation off.
                // Only a missing key gets the table's default, which is also written to the file.
                s = ini.KeyExists(sec, key) ? rd.RS(sec, key, QString(), true) : rd.RS(sec, key, def, true);
                s = KorrectPath(s);
                LanguageFileLCL = s;
                // Qt's own texts (standard buttons, file dialogs, edit menus) follow the
                // language the name gives, whether or not the file itself is there
                if (!s.isEmpty()) {
                    const QString qm = QtTranslationFor(
                        s, input.qtTranslationsDir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                                             : input.qtTranslationsDir);
                    if (qm.isEmpty())
                        log(QStringLiteral("W: No Qt translation for ") + s, clLogNote);
                    else
                        host.InstallTranslator(qm);
                }
            } else if (is("Programm", "TableFile")) {
                // a bare name lies beside the program: in the user's places it goes to Dir
                if (userPlaces) def = dir + def;
                // An existing value is read as it stands, even if empty; the default with its
                // folder applies only to a missing key.
                s = ini.KeyExists(sec, key) ? ini.ReadString(sec, key, QString()) : rd.RS(sec, key, def, true);
                TableFile = KorrectPath(s);
            } else if (is("Programm", "TableSaveSort")) {
                TableSaveSort = n != 0;
            } else if (is("Programm", "VorlageDir")) {
                VorlageDir = s;
                // True only if the value is the default inside the data folder and not the shared
                // directory. Step 6 installs templates on this condition alone, so a directory the
                // user chose is never filled.
                vorlageDefault = QDir::cleanPath(s) == QDir::cleanPath(KorrectPath(def)) &&
                                 QDir::cleanPath(s) != QDir::cleanPath(input.shareVorlageDir);
            } else if (is("Programm", "TempDir")) {
                TempDir = s;
                // Values of one or two characters, such as "/" or "C:", name no folder to create.
                if (TempDir.size() > 2) {
                    if (userPlaces)
                        ForcePrivatePath(TempDir);
                    else
                        ForcePath(TempDir);
                    if (!QFileInfo(TempDir).isDir())
                        log(QStringLiteral("E: Cannot create TempDir: ") + TempDir, clLogError);
                }
            } else if (is("Programm", "LogInFile")) {
                res.LogInFile = n;
                // If logging to a file is already on, the earlier lines are not written a second
                // time.
                if (n != 0 && !host.LogToFile()) {
                    host.SetLogToFile(true);
                    // The lines logged so far are fetched before the separator is written, so it
                    // is not repeated among them. Each is replayed without its first word; a line
                    // without a blank is kept whole, since indexOf() returns -1 and mid() starts
                    // at 0.
                    const QStringList lines = host.LogListLines();
                    host.LogMsg(QStringLiteral("---------"), 2, clNone);
                    for (const QString& l : lines) host.LogMsg(l.mid(l.indexOf(QLatin1Char(' ')) + 1), 2, clNone);
                }
                host.SetSqlMonitor(n >= 2);
                if (n >= 2) log(QStringLiteral("Activate TZSQLMonitor."));
            } else if (is("Programm", "StartCopy")) {
                StartCopy = s;
            } else if (is("Programm", "StartRun")) {
                StartRun = s;
            } else if (is("Programm", "StartRO")) {
                res.StartRO = n;
                // Either the INI value or the command option RO is enough for read-only. A value
                // of 2 or more also switches the status bar off.
                res.StartReadOnly = n != 0 || IndexOfText(CommandOptions, QStringLiteral("RO")) >= 0;
                res.StatusBarEnabled = n < 2;
            } else if (is("Programm", "QueryCancel")) {
                res.QueryCancel = n != 0;
            } else if (is("Programm", "MP3")) {
                MP3Enabled = n != 0;
                host.SetMP3TabVisible(MP3Enabled);
            } else if (is("Programm", "MP3Dir")) {
                // With MP3 off, this branch neither reads the directory nor adds its key to the
                // file.
                MP3Dir = MP3Enabled ? KorrectPath(rd.RS(sec, key, def, true).trimmed()) : QString();
            } else if (is("Programm", "BildDir")) {
                BildDir = s;
                if (!BildDir.isEmpty()) host.SetPictureDialogDir(BildDir);
            } else if (is("Programm", "VersionCheck")) {
                res.VersionCheckOn = n != 0;
            } else if (is("Programm", "ISO9001Konform")) {
                ISO9001Konform = n;
                host.SetDeleteBtn(n);
            } else if (is("Programm", "Dll")) {
                ExtLibPath = s;
            } else if (is("Programm", "COMPort")) {
                COMPort = s;
                host.SetLedButtonsVisible(!COMPort.isEmpty());
            } else if (is("Programm", "HilfeLink")) {
                const QString repaired = RepairHilfeLink(s);
                // A repaired link goes back into the file, so the repair is needed only once.
                if (repaired != s) rd.write(sec, key, repaired);
                HilfeLink = repaired;
            } else if (is("KiCAD", "Symbols")) {
                KiCadSymbolDirs = s;
                if (!s.isEmpty()) KiCadSymbolDirs = host.CreateSymbolLibs(s);
            } else if (is("KiCAD", "Footprints")) {
                // The list is filled by appending, so without the clear a second run would double
                // its entries.
                KiCadFootprintList.clear();
                KiCadFootprintDirs = s;
                if (!s.isEmpty()) {
                    for (const QString& part : s.split(QLatin1Char(';')))
                        KiCadFootprintList << KorrectPath(part) + QLatin1Char('/');
                    KiCadFootprintDirs = KiCadFootprintList.join(QLatin1Char(';'));
                }
            } else if (is("Debug", "Mode")) {
                LogLevel = n;
            } else if (is("DB", "Protocol")) {
                // The library of an earlier run must not stay in force for a new protocol; the
                // LibraryLocation entry sets it again.
                db.SetLibraryLocation(QString());
                sqliteDefaults = s.compare(QLatin1String("sqlite-3"), Qt::CaseInsensitive) == 0;
                res.DataBaseTypeIndex = CheckProtocoll(s, db);
                DataBaseTypeIndex = res.DataBaseTypeIndex;
            } else if (is("DB", "HostName")) {
                db.SetHostName(s);
            } else if (is("DB", "Port")) {
                db.SetPort(n);
            } else if (is("DB", "Database")) {
                db.SetDatabase(s);
                // For SQLite the database is a file path and not a catalog name, so the catalog
                // stays empty.
                res.Catalog = sqliteDefaults ? QString() : s;
            } else if (is("DB", "User")) {
                db.SetUser(s);
            } else if (is("DB", "Password")) {
                db.SetPassword(s);
            } else if (is("DB", "LibraryLocation")) {
                ApplyLibraryLocation(s, db, LogLevel);
            } else if (qstrcmp(k.section, "DB_Properties") == 0 && !k.key) {
                // All keys found in this section are passed on as "name=value" and empty ones are
                // skipped. LoggedProperties takes the value as read; the masking happens where
                // step 6 logs it.
                if (ini.SectionExists(sec)) {
                    for (const QString& name : ini.Keys(sec)) {
                        const QString v = rd.RS(sec, name, QString(), false);
                        if (v.isEmpty()) continue;
                        db.Properties() << name + QLatin1Char('=') + v;
                        res.LoggedProperties << name + QLatin1Char('=') + v;
                    }
                }
            } else if (is("Bauteil", "DefHandbuchDir")) {
                BauteilHandbuchDir = s;
            } else if (is("Bauteil", "DefLibDir")) {
                // A missing key is added with an empty value and the default is not used, so this
                // directory stays off until somebody enters one.
                if (ini.KeyExists(sec, key)) {
                    BauteilLibDir = KorrectPath(rd.RS(sec, key, def, false).trimmed());
                } else {
                    rd.write(sec, key, QString());
                    BauteilLibDir.clear();
                }
            } else if (is("Projekt", "DefHandbuchDir")) {
                ProjektHandbuchDir = s;
            } else if (is("Projekt", "GeraetDefHandbuchDir")) {
                GeraetHandbuchDir = s;
            } else if (is("Projekt", "DokuDefHandbuchDir")) {
                DokuHandbuchDir = s;
            } else if (qstrcmp(k.section, "Web") == 0 && k.key) {
                // Text and number are both handed over, because this one branch serves all keys of
                // the section.
                SetWebSetting(QLatin1String(k.key), s, n);
            } else if (is("Telefon", "Waehlart")) {
                res.TelWaehlart = n;
            } else if (is("Telefon", "Port")) {
                res.TelPort = s;
            } else if (is("Telefon", "ATStart")) {
                res.TelATStart = s;
            } else if (is("Telefon", "DialPrefix")) {
                res.TelDialPrefix = s;
            } else if (is("Telefon", "EXE")) {
                res.TelEXE = s;
            } else if (is("Telefon", "EXEParam")) {
                res.TelEXEParam = s;
            }
        }

        // 6. value log
        const bool sqlite = db.Protocol().compare(QLatin1String("sqlite-3"), Qt::CaseInsensitive) == 0;
        // The log shows what the connection object holds now and not what the file says, so
        // changes made while applying the values are visible.
        log(QStringLiteral("Parameter [DB] Protocol=") + db.Protocol());
        if (!sqlite) {
            log(QStringLiteral("Parameter [DB] HostName=") + db.HostName());
            log(QStringLiteral("Parameter [DB] Port=") + QString::number(db.Port()));
        }
        log(QStringLiteral("Parameter [DB] Database=") + db.Database());
        if (!sqlite) {
            log(QStringLiteral("Parameter [DB] User=") + db.User());
            // The log tells only whether a password is set, never the password itself.
            log(db.Password().isEmpty() ? QStringLiteral("Parameter [DB] Password=<not set!>")
                                        : QStringLiteral("Parameter [DB] Password=*****"));
        }
        if (!db.LibraryLocation().isEmpty())
            log(QStringLiteral("Parameter [DB] LibraryLocation=") + db.LibraryLocation());
        for (const QString& p : res.LoggedProperties) {
            // The split is at the first equals sign, so a value may contain more of them: "a=b=c"
            // is the name a with the value "b=c".
            const qsizetype eq = p.indexOf(QLatin1Char('='));
            const QString name = p.left(eq);
            log(QStringLiteral("Parameter [DB_Properties] ") + name + QLatin1Char('=') +
                (IsSecretPropertyName(name) ? QStringLiteral("*****") : p.mid(eq + 1)));
        }
        if (!VorlageDir.isEmpty()) {
            // the first start in a data folder: the templates that come with the program
            if (vorlageDefault && !QFileInfo::exists(VorlageDir)) {
                // A negative result is not logged here; if the directory is still missing, the
                // test that follows reports it.
                const int n = InstallDefaultTemplates(VorlageDir);
                if (n >= 0) log(QStringLiteral("Templates installed: ") + VorlageDir + QStringLiteral(" (%1)").arg(n));
            }
            if (QFileInfo(VorlageDir).isDir()) {
                VorlageDir = withSlash(VorlageDir);
                log(QStringLiteral("Parameter [Programm] VorlageDir=") + VorlageDir);
            } else {
                // An empty VorlageDir means there is no usable template directory; a valid one
                // always ends with a slash.
                VorlageDir.clear();
                log(QStringLiteral("E: dir not found: Parameter [Programm] VorlageDir"), clLogError);
            }
        }
        if (!TempDir.isEmpty()) {
            // An empty TempDir stays empty. One that is set but is not a directory is replaced by
            // the program's data folder, which is made private unless the installation is
            // portable.
            if (!QFileInfo(TempDir).isDir()) {
                TempDir = DataDirFor(input.programPath);
                if (!PortableInstall(input.programPath)) ForcePrivatePath(TempDir);
            }
            TempDir = withSlash(TempDir);
            log(QStringLiteral("Parameter [Programm] TempDir=") + TempDir);
        }
        // the path macros of the records' links expand to the directories just read
        SetLinkMacroDirs({BauteilHandbuchDir, ProjektHandbuchDir, GeraetHandbuchDir, DokuHandbuchDir, BildDir, BauteilLibDir});
        if (res.StartReadOnly) log(QStringLiteral("Parameter [Programm] StartRO=1"));
        if (res.QueryCancel) log(QStringLiteral("Parameter [Programm] QueryCancel=1"));
        if (!BildDir.isEmpty()) log(QStringLiteral("Parameter [Programm] BildDir=") + BildDir);
        if (res.VersionCheckOn) log(QStringLiteral("Parameter [Programm] VersionCheck=1"));
        if (ISO9001Konform > 0) log(QStringLiteral("Parameter [Programm] ISO9001Konform=") + QString::number(ISO9001Konform));
        {
            // "/a/b.ini" gives "/a/". A name without a slash gives an empty folder and is logged
            // as an error too.
            const qsizetype slash = TableFile.lastIndexOf(QLatin1Char('/'));
            const QString tableDir = slash >= 0 ? TableFile.left(slash + 1) : QString();
            if (tableDir.isEmpty() || !QFileInfo(tableDir).isDir())
                log(QStringLiteral("E: Path not Exists: Parameter [Programm] TableFile=") + TableFile, clLogError);
        }
        if (!ExtLibPath.isEmpty()) {
            QString text;
            GetExtFunctions(text);
            // With no functions found, the text alone is logged. GetExtInfo is called only if the
            // library lists GetDLLInfo.
            if (ExtFunctionList.isEmpty()) {
                log(QStringLiteral("Parameter [Programm] Dll= ") + text);
            } else {
                log(QStringLiteral("Parameter [Programm] Dll= ") + ExtLibPath + QLatin1Char(':') + text);
                if (IndexOfText(ExtFunctionList, QStringLiteral("GetDLLInfo")) >= 0) {
                    QString info;
                    GetExtInfo(info);
                    log(QStringLiteral(" DLL Info: ") + info);
                }
            }
        }
        if (MP3Enabled) log(QStringLiteral("Parameter [Programm] MP3Dir=") + MP3Dir);
        // The table holds pointers to the globals, so the loop sees their values after the
        // corrections above, and empty ones are left out.
        const std::pair<const char*, QString*> dirs[] = {
            {"Parameter [Bauteil] DefHandbuchDir=", &BauteilHandbuchDir},
            {"Parameter [Bauteil] DefLibDir=", &BauteilLibDir},
            {"Parameter [Projekt] DefHandbuchDir=", &ProjektHandbuchDir},
            {"Parameter [Projekt] GeraetDefHandbuchDir=", &GeraetHandbuchDir},
            {"Parameter [Projekt] DokuDefHandbuchDir=", &DokuHandbuchDir},
            {"Parameter [KiCAD] Symbols=", &KiCadSymbolDirs},
            {"Parameter [KiCAD] Footprints=", &KiCadFootprintDirs},
        };
        for (const auto& [label, value] : dirs)
            if (!value->isEmpty()) log(QString::fromLatin1(label) + *value);
        // Only the settings of the chosen dialling method are logged: the port's for 0, the
        // external program's for 1.
        if (!res.TelPort.isEmpty() && res.TelWaehlart == 0) {
            log(QStringLiteral("Parameter [Telefon] Port=") + res.TelPort);
            log(QStringLiteral("Parameter [Telefon] ATStart=") + res.TelATStart);
            log(QStringLiteral("Parameter [Telefon] DialPrefix=") + res.TelDialPrefix);
        }
        if (!res.TelEXE.isEmpty() && res.TelWaehlart == 1) {
            log(QStringLiteral("Parameter [Telefon] EXE=") + res.TelEXE);
            log(QStringLiteral("Parameter [Telefon] EXEParam=") + res.TelEXEParam);
        }
        if (ScaledComboItemHeight > 0)
            log(QStringLiteral("Parameter [Linux] ComboItemHeight=") + QString::number(ScaledComboItemHeight));
        if (ScaledFontHeight > 0) log(QStringLiteral("Parameter [Linux] FontHeight=") + QString::number(ScaledFontHeight));
        if (LogLevel > 0) log(QStringLiteral("Parameter [Debug] Mode=") + QString::number(LogLevel));
        host.SetClearErrMsgVisible(LogLevel == 2);

        // 7. obsolete sections
        for (const QString& obsolete : {QStringLiteral("Form"), QStringLiteral("FormKisteTausch")}) {
            // The file is marked as changed only if such a section was really there.
            if (ini.SectionExists(obsolete)) {
                ini.EraseSection(obsolete);
                rd.changed = true;
            }
        }
    } catch (...) {
        // The exception is kept and not thrown on at once, so that a conversion and the keys added
        // so far still reach the file.
        failure = std::current_exception();
    }

    // 8. write-back: the old file stays until the new one is complete
    if (rd.changed && rd.writable()) {
        QString why;
        // Written becomes true only after a successful save. For a file that is not writable, the
        // block is skipped without a message.
        if (SaveIniFile(iniName, ini, &why))
            res.Written = true;
        else
            log(QStringLiteral("E: Cannot write INI file: ") + iniName + QStringLiteral(" (") + why + QLatin1Char(')'),
                clLogError);
    }
    // Thrown only after the save. The caller then gets no result object, although the globals and
    // the connection already hold the new values.
    if (failure) std::rethrow_exception(failure);
    return res;
}

// Sets the given values in one section and keeps the rest of the file. It works on the file
// directly, so globals filled by ReadConfigFile do not change. The error pointer may be null.
bool WriteIniValues(const QString& fileName, const QString& section,
                    const std::vector<std::pair<QString, QString>>& values, QString* error) {
    QByteArray bytes;
    // The file object lives only in this block, so the file is closed before it is saved again. A
    // missing file is no error and starts from empty text.
    if (QFile f(fileName); f.exists()) {
        // Going on with empty bytes here would replace the unreadable file by one that holds only
        // the new values.
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("Cannot read INI file: ") + fileName;
            return false;
        }
        bytes = f.readAll();
    }
    TIniFile ini(DecodeIniText(bytes, GuessIniEncoding(bytes)));
    for (const auto& [key, value] : values) ini.WriteString(section, key, value);
    QString why;
    if (SaveIniText(fileName, ini.Text(), &why)) return true;
    if (error) *error = QStringLiteral("Cannot write INI file: ") + fileName + QStringLiteral(" (") + why + QStringLiteral(")");
    return false;
}

}  // namespace vorak
