#pragma once
// The page "Datenbank" of the configuration dialog without its widgets: the protocol
// rules, the database list, the connection test, the creation of a database with all its
// tables, and the maintenance menu. The page works on the dialog's own connection dbTest;
// the main connection DB() is only used by the maintenance entries that run on it.
//
//   TKonfigDbPage page(controls, dbTest);       // controls: the window's TKonfigDbControls
//   page.MainWindow = true;                      // opened from the running main window
//   page.cboProtocolChange();
//   page.btnTestDBClick();                       // lamp and lbMsgDB through the controls
//
// The handlers never let an exception out: an error the page does not handle itself goes
// to the application's exception handlers (HandleApplicationException), and dbTest is
// disconnected at the end of every action.
#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/uErrMessages.h"

namespace vorak {

class TZConnection;
class TZQuery;

// The controls the page reads and sets, by their component names.
enum class KDb {
    cboProtocol, edHost, edPort, edDatabase, spDatabaseOpen, edUser, edPasswort,
    btnTestDB, shTest, btnErzeugeDB, spDatabaseFct, lbMsgDB,
    cboISO9001, tabGlobal,
    mnCheck, mnCheckFoto, mnForeignKey, mnVaccuumDB, mnMyDesigner, mnMsSQLFeld
};

// Lamp and field colours ($BBGGRR).
inline constexpr TColor clLampStarted = 0xFFFF00;    // cyan
inline constexpr TColor clLampConnected = 0x00FFFF;  // yellow
inline constexpr TColor clLampDone = 0x00FF00;       // green
inline constexpr TColor clLampFailed = 0x0000FF;     // red
inline constexpr TColor clFieldWarning = 0xA0A0FF;   // light red background of edDatabase

class TKonfigDbControls {
public:
    virtual ~TKonfigDbControls() = default;
    virtual QString Text(KDb c) const = 0;
    virtual void SetText(KDb c, const QString& text) = 0;
    virtual bool Enabled(KDb c) const = 0;
    virtual void SetEnabled(KDb c, bool on) = 0;
    virtual bool Visible(KDb c) const = 0;
    virtual void SetVisible(KDb c, bool on) = 0;
    // Background (fields) or fill (the lamp); clDefault = the control's own colour.
    virtual TColor Color(KDb c) const = 0;
    virtual void SetColor(KDb c, TColor colour) = 0;
    virtual QString Hint(KDb c) const = 0;
    // The hint is shown exactly when it is not empty.
    virtual void SetHint(KDb c, const QString& hint) = 0;
    virtual int ItemIndex(KDb c) const = 0;
    virtual int Left(KDb c) const = 0;
    virtual int Width(KDb c) const = 0;
    virtual void SetLeft(KDb c, int left) = 0;
    // Focus when the control can take it.
    virtual void Focus(KDb c) = 0;
    // Paints the lamp and the page at once.
    virtual void Repaint() = 0;
    // Wait cursor on (true) and back to normal (false).
    virtual void SetWaitCursor(bool on) = 0;
    // The file dialog oDB, started in startDir with file; nullopt when cancelled.
    virtual std::optional<QString> PickDatabaseFile(const QString& startDir, const QString& file) = 0;
    // Fills the menu pop with one item per name and shows it at the list button.
    virtual void ShowDatabaseList(const QStringList& names) = 0;
    // Shows popDBFct at spDatabaseFct.
    virtual void ShowMaintenanceMenu() = 0;
};

namespace konfigdb {
// Port a protocol of the list proposes: "3306", "5432", "1433" or none.
QString DefaultPort(int listType);
// The server's own database the list and the creation connect to.
QString SystemDatabase(int type);  // "information_schema", "postgres", "master", ""
QString DatabaseListSQL(int type);  // "" for types without a list
QString VersionSQL();               // the version row of param
QString PgDatabaseLookupSQL();      // :N1 = the name in lower case
// The name as an identifier of the dialect: `x` (MySQL), "x" (PostgreSQL), [x] (MS SQL).
QString DatabaseIdent(int type, const QString& name);
// An N'…' literal of T-SQL.
QString TSqlNString(const QString& text);
// The statement creating the database; empty where nothing is created (SQLite,
// Firebird, unknown types; PostgreSQL only after the lookup found no row).
QString CreateDatabaseSQL(int type, const QString& name);
}  // namespace konfigdb

class TKonfigDbPage {
public:
    TKonfigDbPage(TKonfigDbControls& ui, TZConnection& dbTest);
    TKonfigDbPage(const TKonfigDbPage&) = delete;
    TKonfigDbPage& operator=(const TKonfigDbPage&) = delete;

    // The dialog runs from the main window (not alone from the command line).
    bool MainWindow = false;

    TZConnection& Connection() { return db_; }
    // Type of the list: the type of the protocol text in DBProtocols, -1 when not listed.
    int ListType() const;
    // Type of the lookup: CheckProtocoll on dbTest (also sets its protocol).
    int LookupType();

    void cboProtocolChange();
    void cboISO9001Change();
    void edDatabaseChange();
    // BeforeConnect of dbTest.
    void dbTestBeforeConnect(TZConnection& sender);
    void spDatabaseOpenClick();
    void mnDB(const QString& caption);
    void btnTestDBClick();
    void btnErzeugeDBClick();

    void spDatabaseFctClick();
    void popDBFctPopup();
    void mnCheckClick();
    void mnCheckFotoClick();
    void mnForeignKeyClick();
    void mnVaccuumDBClick();
    void mnMyDesignerClick();
    void mnMsSQLFeldClick();

private:
    template <typename Fn>
    void guarded(Fn&& fn);
    void setEntered();
    bool requireDatabase(bool sqliteFile);
    int setUpTestConnection();
    bool confirm(KDb entry, int langText);
    // One maintenance check after its question: the log lines and the message say IO, or
    // what the check mended.
    struct CheckRun {
        const char* trace;
        KDb entry;
        int question;
        const char* what;   // " Check <what> -> ..."
        const char* fixed;  // the result when the check mended something
        bool (*check)(TZQuery&, int type);
    };
    void runCheck(const CheckRun& run);
    void msg(const QString& text) { ui_.SetText(KDb::lbMsgDB, text); }

    TKonfigDbControls& ui_;
    TZConnection& db_;
};

}  // namespace vorak
