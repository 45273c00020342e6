#pragma once
// The generic Cancel, Copy and Delete buttons of the page top panels (with New and Save of
// ui/pagebuttons_new.h), the move menu of the variants' copy button, the close handler of
// the page datasets and the page part of the name-required refusal.
//
// One TRecordButtons is a child of the main window. It finds the pages' controls and
// datasets by component name, so it works on any window that registers them; what it needs
// of the window (the dataset of a button, the type tree, the edit refusal, a later focus,
// a popup) comes through RecordButtonsHost.
#include <QObject>
#include <QPoint>
#include <QStringList>

#include "ui/mainhost.h"
#include "ui/pagebuttons_new.h"

class QTreeWidget;
class QWidget;

namespace vorak {

class TDataSet;

class RecordButtonsHost : public PageButtonsHost {
public:
    // Whether an edit of that kind is refused (read-only mode, a missing right, …).
    virtual bool RefuseEdit(EditKind kind) const = 0;
    // Focuses the named control once the current event is done.
    virtual void FocusLater(const QString& control) = 0;
    // Opens the menu at a global position (the window's popup seam).
    virtual void PopupAt(QWidget* menu, const QPoint& global) = 0;
};

// Selects the entry of form's combo whose data is the dataset field's value (none when the
// field is NULL or the dataset closed), its change signal kept quiet; hint: the combo's tool
// tip shows the choice.
void SelectComboById(QObject* form, const QString& combo, const QString& dataset, const QString& field, bool hint);

class TRecordButtons : public QObject {
    Q_OBJECT
public:
    // form: the main window (its component registry); host: what the buttons need of it.
    TRecordButtons(QWidget* form, RecordButtonsHost& host);
    ~TRecordButtons() override;
    static TRecordButtons* Of(const QObject* form);

    // Binds Cancel, Copy and Delete buttons by their names (unless a page gave the button a
    // handler of its own), the move menu of spBCopy1, the close handler of the page
    // datasets and the name-required hook; registers the handler names on the window.
    // Returns the names of the buttons it bound. Call once all pages are built.
    QStringList Install();

    void spAbortClick(QObject* sender);
    void spDeleteClick(QObject* sender);
    void spCopyClick(QObject* sender);
    void spBCopy1MouseUp(QObject* sender, Qt::MouseButton button);
    void qryBeforeClose(TDataSet& ds);
    // The page part of the name-required refusal: brings the record's page to front,
    // focuses its name edit later and returns the innermost page's caption ("" = none).
    QString NameRequiredPage(TDataSet& ds);

private:
    TDataSet* Dataset(const QString& name) const;
    QObject* Component(const QString& name) const;
    bool Call(const QString& handler, QObject* sender = nullptr);
    QTreeWidget* tvTyp() const;
    void copyCompletion(TDataSet& ds);

    QWidget* form_;
    RecordButtonsHost& host_;
    bool installed_ = false;
};

}  // namespace vorak
