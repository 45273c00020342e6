#pragma once
// The database transfer window: the tables to transfer, the transfer file, export and
// import (logic in exchange/transfer.h). In backup mode it shows only the progress bar,
// exports every table into the backup target when it is shown and closes.
//
//   TfrmImportExport frm(mainWindow, opts);
//   if (frm.exec() == 8) ...   // an import changed the database: reload everything
#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vorak {

class TZConnection;
class TCheckGroup;

class TfrmImportExport : public QDialog {
public:
    struct Options {
        TZConnection* db = nullptr;  // the database in use
        int dbType = 0;
        bool backupMode = false;
        QString backupTarget;        // the resolved backup file
        bool mp3Option = false;
        bool readOnly = false;       // the main window's read-only mode
        // the main window's log entry point, and its log page
        std::function<void(const QString& text, int kind, int colour)> logMsg;
        std::function<void()> showLog;
    };
    TfrmImportExport(QWidget* parent, const Options& o);
    ~TfrmImportExport() override;

    // The boxes in their order, and the checked ones.
    QStringList Tables() const;
    QStringList CheckedTables() const;
    QCheckBox* TableBox(const QString& table) const;

    void edFileChange(QObject* sender);
    void btnExportClick(QObject* sender);
    void btnImportClick();
    void btnCloseClick();

    // After a backup-mode run: the error that stopped it, empty when it succeeded.
    QString BackupError() const { return backupError_; }

    QWidget* panDet = nullptr;
    QWidget* panClose = nullptr;
    QWidget* panPBar = nullptr;
    TCheckGroup* chkGrp = nullptr;
    QLabel* lbFile = nullptr;
    QLineEdit* edFile = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lbCurrTbl = nullptr;
    QProgressBar* PBar = nullptr;

    int FCloseResult = 2;
    bool FInTransaction = false;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void FormCreate();
    void FormActivate();
    // The boxes as given, their check states kept by name (new ones checked).
    void SetTableBoxes(const QStringList& tables);
    void SetTransferRunning(bool running);
    void LogMsg(const QString& text, int colour = 0);
    void Progress(qint64 pos);
    QString ResolvedFile();

    Options o_;
    QString backupError_;
    bool activated_ = false;
    bool running_ = false;
};

// The window instance while it exists, else nullptr.
TfrmImportExport* CurrentImportExport();

}  // namespace vorak
