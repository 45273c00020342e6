#pragma once
// The configuration dialog's transfer between the configuration text and its fields,
// without widgets. The dialog (app/forms/fKonfig.*) reaches its fields through
// TKonfigIniFields, by the fields' object names:
//
//   ReadKonfigIni(fields, memoText, TKonfigRows::WithRows);   // text → fields (+ rows)
//   WriteKonfigIni(fields, memoText, TKonfigRows::FileOnly);  // fields → text
//
// Each call parses the text into its own TIniFile; only the fields keep state between calls.
// Nothing here catches: an error of the settings-row work reaches the caller, and WriteKonfigIni
// then leaves the text as it was.
#include <QString>
#include <vector>

#include "config/konfig_rows_mode.h"

namespace vorak {

// The dialog's fields by object name. Setting a field fires none of its change handlers.
class TKonfigIniFields {
public:
    virtual ~TKonfigIniFields() = default;
    // A key whose field the window does not have is neither read nor written: the file
    // keeps its value.
    virtual bool HasField(const QString& /*field*/) const { return true; }
    // edits and the editable cboProtocol
    virtual QString Text(const QString& field) const = 0;
    virtual void SetText(const QString& field, const QString& text) = 0;
    // radio groups and drop-down lists: the chosen index, -1 for none
    virtual int Index(const QString& field) const = 0;
    virtual void SetIndex(const QString& field, int index) = 0;
    virtual int Count(const QString& field) const = 0;
    // check boxes
    virtual bool Checked(const QString& field) const = 0;
    virtual void SetChecked(const QString& field, bool on) = 0;

    virtual bool MainWindowExists() const = 0;  // frmMain
    virtual bool DBConnected() const = 0;       // the main window's connection
    virtual bool GlobalShown() const = 0;       // the page tabGlobal is shown
    // The settings rows of the page "Globale Params": reading gives the stored
    // delete-protection level (settings row 12).
    virtual int ReadRows() = 0;
    virtual void WriteRows() = 0;
    // cboProtocolChange: adapts the connection fields to the protocol.
    virtual void ProtocolChanged() = 0;
    // Set when the file's LanguageFile matched no choice: the two language keys are then
    // left as they are until the user clicks a choice.
    virtual bool LanguageKept() const = 0;
    virtual void SetLanguageKept(bool kept) = 0;
};

// How a key's value goes between the file and its field.
enum class TKonfigKind {
    Text,      // edit text; an empty text is written as one blank
    Scale,     // edScalForm: integer read as it is, written as ClampScalFormValue gives it
    Language,  // rgrpLanguage: LanguageFile (+ LanguageFileLCL written) by KonfigLanguages()
    Protocol,  // cboProtocol: "mssql" shown as the FreeTDS name, written by KonfigProtocolName
    Password,  // edPasswort: "*****" read leaves the field as it is
    Dial,      // rgrpTAuswahl: 1 is 1, anything else 0
    Switch,    // check box, "1"/"0", any non-zero number is on
    OldSwitch, // chkTableSaveSort: also read from (and then deleted) the misspelt old key
    LogLevel,  // cboLogDatei: 0..2
    Level,     // cboISO9001: only with tabGlobal shown and the main window, with settings row 12
};

// How the field is reached through TKonfigIniFields.
enum class TKonfigAccess { Text, Index, Checked };

struct TKonfigIniKey {
    const char* section;
    const char* key;
    const char* field;  // object name in TfrmKonfig
    TKonfigKind kind;
    int readDefault;    // for the number kinds; texts default to empty
    int readOrder;      // position in the order the keys are read
};

// Every key the dialog reads and writes, in the order they are written. That order decides
// where new keys and sections go: a text without them gets the sections Programm, DB,
// Bauteil, Projekt, Telefon, KiCAD, Linux.
const std::vector<TKonfigIniKey>& KonfigIniKeys();
TKonfigAccess KonfigAccess(TKonfigKind kind);

struct TKonfigLanguage {
    const char* caption;       // rgrpLanguage's item
    const char* languageFile;  // LanguageFile written and matched (no case); "" for choice 0
    const char* lclFile;       // LanguageFileLCL written; never read
};
// The four choices of rgrpLanguage, by index.
const std::vector<TKonfigLanguage>& KonfigLanguages();

// The Protocol text written for cboProtocol's text: "mssql" in any case is the FreeTDS name,
// a listed protocol is spelt as the list has it, anything else (a user-defined
// "name;type;quote;codepage") is kept as typed.
QString KonfigProtocolName(const QString& text);

// text → fields. The text itself is not changed.
void ReadKonfigIni(TKonfigIniFields& fields, const QString& text, TKonfigRows rows);
// fields → text. A null or empty text starts from nothing; on return text holds the complete
// new text, assigned only when everything (the settings rows included) succeeded.
void WriteKonfigIni(TKonfigIniFields& fields, QString& text, TKonfigRows rows);

}  // namespace vorak
