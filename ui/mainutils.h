#pragma once
// Small services the main window's pages share: the word at a memo's caret, the combo fill
// statement and the search debounce timer.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QSqlDatabase;

#include "foundation/storedlinks.h"  // the link macros and link opening the pages share
#include "ui/deferredtimer.h"

namespace vorak {

// ---- memo word ---------------------------------------------------------------------------

// The word around caret (0-based UTF-16 position): characters above the blank to the left of
// and right of the caret. At LogLevel > 0 it logs "FindWord: <word>".
QString GetSelWordMemo(const QString& text, int caret);

// ---- combo fill --------------------------------------------------------------------------

// The statement lines of TfrmMain.Fillcbo (sorted with NoCaseExpr). table and where come from the program's own
// constants, never from outside input.
QStringList FillcboSQL(const QString& table, const QString& where, int dbType);
struct FillcboItem {
    QString text;
    int id = 0;
    bool operator==(const FillcboItem&) const = default;
};
// Runs the statement on db: an empty first item carrying 0, then one item per row. Throws
// vorak::Exception when the query fails.
std::vector<FillcboItem> FillcboItems(const QSqlDatabase& db, int dbType, const QString& table, const QString& where,
                                      const QString& blockedCaption);
// Item text of one row: for table adr a blocked row gets " (" + blockedCaption + ")".
QString FillcboItemText(const QString& table, const QString& bezeichnung, int gesperrt, const QString& blockedCaption);

// ---- search debounce ---------------------------------------------------------------------

// tmrSuche: requests are bits (1 search page, 2 open found record, 4 scan decoding, 8 parts
// quick search, 16 packages quick search, 32 exchange packages quick search); the timer fires 800 ms after the latest request
// and runs each pending bit once, in that order.
class TSearchTimer : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 6> kBits = {1, 2, 4, 8, 16, 32};

    explicit TSearchTimer(QObject* parent = nullptr);
    void SetAction(int bit, std::function<void()> action);
    void StartSuchTimer(int bits);
    void tmrSucheOnTimer();
    int Tag() const { return tag_; }
    TDeferredTimer* Timer() const { return timer_; }  // nullptr before the first request

private:
    int tag_ = 0;
    TDeferredTimer* timer_ = nullptr;
    std::array<std::function<void()>, kBits.size()> actions_;
};

}  // namespace vorak
