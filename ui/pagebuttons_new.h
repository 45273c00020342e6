#pragma once
// The pages' generic New and Save buttons, the refresh hook of page datasets, the
// calendar button and the double click on a date edit. The main window supplies what
// they need of the pages through PageButtonsHost.
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "database/dataset.h"

namespace vorak {

class PageButtonsHost {
public:
    virtual ~PageButtonsHost() = default;
    // The page dataset that belongs to the control (a dataset stands for itself); nullptr
    // for none.
    virtual TDataSet* FindQuery(QObject* sender) = 0;
    virtual bool ReadOnlyMode() const { return false; }
    virtual QString LangText(int n) const;

    // Type tree tvTyp: the parent of the selected node (nullptr when nothing is selected
    // or the selection is at the top level), a node's data (the type ID), and adding a
    // node under a parent (nullptr: top level) that is then selected and put into caption
    // editing.
    virtual void* TypSelectedParentNode() { return nullptr; }
    virtual QVariant TypNodeData(void* /*node*/) { return {}; }
    virtual void TypAddNodeAndEdit(void* /*parent*/, const QString& /*text*/, qint64 /*id*/) {}
    virtual void TypTreeCopyToBTyp() {}

    // Asynchronous call (runs after the current event).
    virtual void QueueCall(std::function<void()> fn);
    virtual void qPPosDoOpen() {}
    virtual void qPGPosDoOpen() {}

    // Type-tree state shared with the Abort button.
    QString TypOldText;
    bool TypNewPending = false;
};

// spNewClick: append a record on the dataset of the sender (qBVari/qBAdr lift their
// Bauteil_ID for the append; qBKiste's read-only flag follows the read-only mode; qTyp
// posts "<Neuer Eintrag>" beside the selected node and opens it for renaming).
void spNewClick(PageButtonsHost& host, QObject* sender);
// spSaveClick: post the sender's dataset when it is editing or inserting.
void spSaveClick(PageButtonsHost& host, QObject* sender);
// qryBeforeRefresh: posts first; qPPos/qPGPos queue their reopen and abort the refresh.
void qryBeforeRefresh(PageButtonsHost& host, TDataSet& ds);

// The calendar dialog seam: returns the chosen date or nullopt when cancelled.
using CalendarPicker = std::function<std::optional<QDate>(const QDate& initial)>;
void SetCalendarPicker(CalendarPicker picker);  // empty: nothing is ever chosen
CalendarPicker& CurrentCalendarPicker();

// CalendarClick(DateField): the dialog starts at the field's date (today when NULL);
// confirming stores the date.
void CalendarClick(TField* dateField);
// dbedDatumDblClick: an empty date of a writable record becomes today. dataAware: the
// sender is a data-aware edit.
void dbedDatumDblClick(TField* field, bool dataAware);

}  // namespace vorak
