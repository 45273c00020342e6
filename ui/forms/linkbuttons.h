#pragma once
// The link buttons of the link fields on every page: "spHandbuch…" chooses a file for the
// record's Handbuch (or HandbuchPDF) field through a file dialog, "spHandbuch…Exec" opens the
// stored link; the project, device and document pages start in their own directories.
//
// One TLinkButtons is a child of the main window. It binds the buttons by name (unless a page
// gave a button a handler "<button>Click" of its own) and registers "spHandbuchClick" and
// "spHandbuchExecClick" on the window; the record of a button, the read-only mode and the
// shown sheets come through the hosts.
#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace vorak {

class FindQueryHost;
class PageButtonsHost;
class TDataSet;
class TMainHost;
class TOpenDialog;

class TLinkButtons : public QObject {
    Q_OBJECT
public:
    // form: the main window (its component registry); records: the dataset of a button and
    // the read-only mode; pages: the shown sheets; main: the status bar (may be nullptr).
    TLinkButtons(QWidget* form, PageButtonsHost& records, FindQueryHost& pages, TMainHost* main);
    ~TLinkButtons() override;
    static TLinkButtons* Of(const QObject* form);

    // Binds the link buttons and registers the handler names; returns the names of the
    // buttons it bound. Call once all pages are built.
    QStringList Install();

    void spHandbuchClick(QObject* sender);
    void spHandbuchExecClick(QObject* sender);
    // File dialog of a link field: runs the dialog and returns the chosen file or empty.
    std::function<QString(TOpenDialog& dialog)> RunOpenDialog;

private:
    TOpenDialog* linkDialog(const QString& name);
    TDataSet* Dataset(const QString& name) const;

    QWidget* form_;
    PageButtonsHost& records_;
    FindQueryHost& pages_;
    TMainHost* host_;
    bool installed_ = false;
};

}  // namespace vorak
