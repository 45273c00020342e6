/*
 * Carries a dialog's settings between the raw ini text and its fields, steered by one table that
 * gives each key its section, field, kind and read position. ReadKonfigIni visits the keys by read
 * position and WriteKonfigIni in table order, while readKey and writeKey hold one case for each
 * kind. The ISO 9001 level is left out of those two and handled after the loop, because reading it
 * merges the database rows with the ini. TKonfigRows decides whether those rows are read or
 * written along with the text.
 */
#include "config/konfig_ini.h"

#include <algorithm>

#include "config/konfig.h"
#include "database/dbtypes.h"
#include "foundation/configvalues.h"
#include "foundation/inifile.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

const QString kProgramm = QStringLiteral("Programm");
const QString kFreeTds = QStringLiteral("FreeTDS_MsSQL>=2005");
const QString kIsoField = QStringLiteral("cboISO9001");
// MP3 is read (never written) between VersionCheck and the Linux keys.
constexpr int kMp3ReadOrder = 31;

QString str(const char* s) { return QString::fromUtf8(s); }

// An empty text is written as one blank after "=".
QString blankIfEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

bool isMssql(const QString& text) { return text.compare(QLatin1String("mssql"), Qt::CaseInsensitive) == 0; }

// The choice whose file the value names (no case), or -1.
int languageChoice(const QString& value) {
    const auto& langs = KonfigLanguages();
    for (std::size_t i = 0; i < langs.size(); ++i)
        if (value.compare(str(langs[i].languageFile), Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// A key missing from the text still sets its field: texts become empty and the number kinds fall
// back on readDefault, for example 100 for ScaleFormular.
void readKey(TKonfigIniFields& f, const TIniFile& ini, const TKonfigIniKey& k) {
    const QString sec = str(k.section), key = str(k.key), field = str(k.field);
    switch (k.kind) {
        case TKonfigKind::Text:
            f.SetText(field, ini.ReadString(sec, key, QString()));
            break;
        case TKonfigKind::Scale:
            f.SetText(field, QString::number(ini.ReadInteger(sec, key, k.readDefault)));
            break;
        case TKonfigKind::Language: {
            const int choice = languageChoice(ini.ReadString(sec, key, QString()));
            // An unknown file name shows choice 0 but is marked as kept, so that writeKey leaves
            // the stored name alone instead of replacing it.
            f.SetIndex(field, std::max(choice, 0));
            f.SetLanguageKept(choice < 0);
            break;
        }
        case TKonfigKind::Protocol: {
            const QString p = ini.ReadString(sec, key, QString());
            f.SetText(field, isMssql(p) ? kFreeTds : p);
            break;
        }
        case TKonfigKind::Password: {
            // the memo shows the mask in place of the password: the field keeps the real one
            const QString p = ini.ReadString(sec, key, QString());
            if (p != kPasswordMask) f.SetText(field, p);
            break;
        }
        case TKonfigKind::Dial:
            // Just 1 selects the second choice; a stored 2 gives 0.
            f.SetIndex(field, ini.ReadInteger(sec, key, k.readDefault) == 1 ? 1 : 0);
            break;
        case TKonfigKind::Switch:
            f.SetChecked(field, ini.ReadInteger(sec, key, k.readDefault) != 0);
            break;
        case TKonfigKind::OldSwitch: {
            // The key of the table wins; TabeSaveSort counts only when that key is absent.
            // writeKey deletes TabeSaveSort, so it matters only until the first save.
            const QString readFrom = ini.KeyExists(sec, key) ? key : QStringLiteral("TabeSaveSort");
            f.SetChecked(field, ini.ReadInteger(sec, readFrom, k.readDefault) != 0);
            break;
        }
        case TKonfigKind::LogLevel:
            // Keeps the index inside the three levels: 7 becomes 2 and -1 becomes 0.
            f.SetIndex(field, std::clamp(ini.ReadInteger(sec, key, k.readDefault), 0, 2));
            break;
        case TKonfigKind::Level:
            break;  // step 5 of ReadKonfigIni
    }
}

void writeKey(const TKonfigIniFields& f, TIniFile& ini, const TKonfigIniKey& k) {
    const QString sec = str(k.section), key = str(k.key), field = str(k.field);
    switch (k.kind) {
        case TKonfigKind::Text:
        case TKonfigKind::Password:
            ini.WriteString(sec, key, blankIfEmpty(f.Text(field)));
            break;
        case TKonfigKind::Scale:
            ini.WriteInteger(sec, key, ClampScalFormValue(f.Text(field)));
            break;
        case TKonfigKind::Language: {
            // a file the choices do not name stays until the user picks a choice
            const int choice = f.Index(field);
            const auto& langs = KonfigLanguages();
            // Leaving here keeps both file keys as they are in the text. An index outside the list
            // must not get through, since it addresses langs next.
            if (f.LanguageKept() || choice < 0 || choice >= int(langs.size())) break;
            ini.WriteString(sec, key, blankIfEmpty(str(langs[std::size_t(choice)].languageFile)));
            ini.WriteString(sec, QStringLiteral("LanguageFileLCL"), blankIfEmpty(str(langs[std::size_t(choice)].lclFile)));
            break;
        }
        case TKonfigKind::Protocol:
            ini.WriteString(sec, key, blankIfEmpty(KonfigProtocolName(f.Text(field))));
            break;
        case TKonfigKind::Dial:
        case TKonfigKind::LogLevel:
            ini.WriteInteger(sec, key, f.Index(field));
            break;
        case TKonfigKind::Switch:
            ini.WriteInteger(sec, key, f.Checked(field) ? 1 : 0);
            break;
        case TKonfigKind::OldSwitch:
            ini.WriteInteger(sec, key, f.Checked(field) ? 1 : 0);
            ini.DeleteKey(sec, QStringLiteral("TabeSaveSort"));
            break;
        case TKonfigKind::Level:
            break;  // step 4 of WriteKonfigIni
    }
}

}  // namespace

const std::vector<TKonfigIniKey>& KonfigIniKeys() {
    using K = TKonfigKind;
    // Writing follows the rows from top to bottom, reading follows the last number of each row:
    // VorlageDir stands below VersionCheck but is read at 14, ahead of its 30. Number 31 is left
    // to MP3, which has no row. The fourth column picks the case in readKey and writeKey.
    static const std::vector<TKonfigIniKey> keys = {
        {"Programm", "Caption", "edCaption", K::Text, 0, 0},
        {"Programm", "ScaleFormular", "edScalForm", K::Scale, 100, 1},
        {"Programm", "LanguageFile", "rgrpLanguage", K::Language, 0, 2},
        {"DB", "Protocol", "cboProtocol", K::Protocol, 0, 3},
        {"DB", "HostName", "edHost", K::Text, 0, 4},
        {"DB", "Port", "edPort", K::Text, 0, 5},
        {"DB", "Database", "edDatabase", K::Text, 0, 6},
        {"DB", "User", "edUser", K::Text, 0, 7},
        {"DB", "Password", "edPasswort", K::Password, 0, 8},
        {"Bauteil", "DefHandbuchDir", "edDirHandbuch", K::Text, 0, 9},
        {"Bauteil", "DefLibDir", "edDirLib", K::Text, 0, 10},
        {"Projekt", "DefHandbuchDir", "edDirProjekt", K::Text, 0, 11},
        {"Projekt", "GeraetDefHandbuchDir", "edDirGeraet", K::Text, 0, 12},
        {"Projekt", "DokuDefHandbuchDir", "edDirDoku", K::Text, 0, 13},
        {"Telefon", "Waehlart", "rgrpTAuswahl", K::Dial, 0, 19},
        {"Telefon", "Port", "edTPort", K::Text, 0, 20},
        {"Telefon", "ATStart", "edTStart", K::Text, 0, 21},
        {"Telefon", "DialPrefix", "edTDial", K::Text, 0, 22},
        {"Telefon", "EXE", "edTEXE", K::Text, 0, 23},
        {"Telefon", "EXEParam", "edTExeParam", K::Text, 0, 24},
        {"Programm", "TableFile", "edTablefile", K::Text, 0, 25},
        {"Programm", "TableSaveSort", "chkTableSaveSort", K::OldSwitch, 0, 26},
        {"Programm", "StartCopy", "edStartCopy", K::Text, 0, 27},
        {"Programm", "StartRun", "edStartRun", K::Text, 0, 28},
        {"Programm", "LogInFile", "cboLogDatei", K::LogLevel, 0, 29},
        {"Programm", "VersionCheck", "chkVersionCheck", K::Switch, 0, 30},
        {"Programm", "VorlageDir", "edDirVorlage", K::Text, 0, 14},
        {"Programm", "BildDir", "edDirBilder", K::Text, 0, 15},
        {"Programm", "TempDir", "edDirTemp", K::Text, 0, 16},
        {"KiCAD", "Symbols", "edDirKiCadSym", K::Text, 0, 17},
        {"KiCAD", "Footprints", "edDirKiCadFoot", K::Text, 0, 18},
        {"Linux", "ComboItemHeight", "edLItem", K::Text, 0, 32},
        {"Linux", "FontHeight", "edLFont", K::Text, 0, 33},
        {"Programm", "ISO9001Konform", "cboISO9001", K::Level, 0, 34},
    };
    return keys;
}

// Has to agree with readKey and writeKey, which use the index, checked or text accessors for the
// same kinds. A new kind lands in Text unless it gets a case here.
TKonfigAccess KonfigAccess(TKonfigKind kind) {
    switch (kind) {
        case TKonfigKind::Language:
        case TKonfigKind::Dial:
        case TKonfigKind::LogLevel:
        case TKonfigKind::Level:
            return TKonfigAccess::Index;
        case TKonfigKind::Switch:
        case TKonfigKind::OldSwitch:
            return TKonfigAccess::Checked;
        default:
            return TKonfigAccess::Text;
    }
}

// The position in this list is the index of the language field, while the ini stores the file
// name. The field's choices therefore have to keep the same order.
const std::vector<TKonfigLanguage>& KonfigLanguages() {
    static const std::vector<TKonfigLanguage> langs = {
        {"Deutsch Elektroniklager", "", "lclstrconsts.de.po"},
        {"Deutsch Warenlager", "Lang_DE_Waren.txt", "lclstrconsts.de.po"},
        {"Englisch Elektroniklager", "Lang_EN.txt", ""},
        {"Polnisch Elektroniklager", "Lang_PL.txt", "lclstrconsts.pl.po"},
    };
    return langs;
}

// A name that is not in the list comes back unchanged, so unknown protocols survive a save; mssql
// in any case becomes FreeTDS_MsSQL>=2005.
QString KonfigProtocolName(const QString& text) {
    if (isMssql(text)) return kFreeTds;
    const int i = DBProtocolIndex(text);
    return i < 0 ? text : DBProtocols()[std::size_t(i)].name;
}

void ReadKonfigIni(TKonfigIniFields& fields, const QString& text, TKonfigRows rows) {
    TraceScope trace(QStringLiteral("TfrmKonfig.ReadIni"));
    const TIniFile ini(text);
    const bool withMain = fields.MainWindowExists();

    // Sorts pointers, so the shared table keeps its own order for writing.
    std::vector<const TKonfigIniKey*> order;
    for (const TKonfigIniKey& k : KonfigIniKeys()) order.push_back(&k);
    std::stable_sort(order.begin(), order.end(),
                     [](const TKonfigIniKey* a, const TKonfigIniKey* b) { return a->readOrder < b->readOrder; });
    bool mp3Done = false;
    for (const TKonfigIniKey* k : order) {
        // True at the first key numbered above 31, which is ComboItemHeight at 32. It stands ahead
        // of the HasField test, so MP3 is read even when the dialog lacks that field.
        if (!mp3Done && k->readOrder > kMp3ReadOrder) {
            mp3Done = true;
            // alone from the command line the dialog may switch the MP3 library on (for a
            // database it creates), never off
            if (!withMain && !MP3Enabled) MP3Enabled = ini.ReadInteger(kProgramm, QStringLiteral("MP3"), 0) != 0;
        }
        if (fields.HasField(str(k->field))) readKey(fields, ini, *k);
    }

    if (fields.GlobalShown() && withMain) {
        int level = 0;
        if (fields.DBConnected()) {
            // Leaving the raw text reads no rows: the rows still hold what was stored, not
            // what the user set on the other pages. The level the next save stores counts.
            level = rows == TKonfigRows::WithRows ? fields.ReadRows() : std::clamp(fields.Index(kIsoField), 0, 1);
        }
        // The ini can raise the level but not lower it: 1 from the database with 0 in the ini
        // stays 1.
        if (ini.KeyExists(kProgramm, QStringLiteral("ISO9001Konform")))
            level = std::max(level, ini.ReadInteger(kProgramm, QStringLiteral("ISO9001Konform"), 0));
        // An empty choice list would give an upper bound of -1, and std::clamp is undefined when
        // the upper bound lies below the lower; the inner max keeps it at 0.
        fields.SetIndex(kIsoField, std::clamp(level, 0, std::max(fields.Count(kIsoField) - 1, 0)));
    }
    // Comes last, when the protocol, port and level are already in their fields.
    fields.ProtocolChanged();
}

// The caller's text changes only in the last step, so an exception from WriteRows leaves it as it
// was. Fields the dialog lacks leave their keys untouched.
void WriteKonfigIni(TKonfigIniFields& fields, QString& text, TKonfigRows rows) {
    TraceScope trace(QStringLiteral("TfrmKonfig.WriteIni"));
    TIniFile ini(text);
    for (const TKonfigIniKey& k : KonfigIniKeys())
        if (fields.HasField(str(k.field))) writeKey(fields, ini, k);
    if (fields.GlobalShown() && fields.MainWindowExists()) {
        // The rows need a connection, but the level below goes into the ini with or without one.
        if (fields.DBConnected() && rows == TKonfigRows::WithRows) fields.WriteRows();
        ini.WriteInteger(kProgramm, QStringLiteral("ISO9001Konform"), fields.Index(kIsoField));
    }
    text = ini.Text();
}

}  // namespace vorak
