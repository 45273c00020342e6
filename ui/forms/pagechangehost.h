#pragma once
// What the sub-page switches of the pages (pgBauteilChange, pgProjektChange, pgExtraChange)
// need of the main window's shared services: whether data work happens, the read-only mode, a
// later focus, the combo fill, the common part of every page switch and the connection; and
// the helpers the pages' switch steps share.
#include <QString>

class QComboBox;
class QLineEdit;
class QObject;

namespace vorak {

class TDataSet;
class TZConnection;

class PageChangeHost {
public:
    virtual ~PageChangeHost() = default;
    // Whether the pages do data work (the connection is connected).
    virtual bool DBConnected() const = 0;
    virtual bool ReadOnlyMode() const = 0;
    // Focuses the named control once the current event is done.
    virtual void FocusLater(const QString& control) = 0;
    // Fills the combo with the table's names (where: an extra condition, "" = none).
    virtual void Fillcbo(const QString& table, QComboBox* combo, const QString& where) = 0;
    // The common part of a page switch: the shown sheet takes the focus.
    virtual void pgChange(QObject* sender) = 0;
    // The database connection the pages work on and its type.
    virtual TZConnection& Conn() const = 0;
    virtual int DBType() const = 0;
};

// The star rule of a search edit shown by a page switch: the text as StarSearchSelection
// gives it, its selection set.
void ApplyStarRule(QLineEdit* edit);

// A page dataset has its statement once its page is built.
bool HasStatement(const TDataSet* ds);
// Opens a closed page dataset that has its statement.
void OpenIfClosed(TDataSet* ds);
// Calls the record display handler on form; force: the display finds -1 in the window property
// "<handler>LastID" and refreshes in full.
void RefreshDisplay(QObject* form, const QString& handler, bool force);

}  // namespace vorak
