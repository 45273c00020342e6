#pragma once
// "Vorak Downloads": the maker's list of versions and downloads, fetched over https; an entry
// is saved to the temp directory after its length and digest are checked.
#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace vorak {

class HttpClient;
class TDataSource;
class TDBGrid;
class TMemDataset;

class TfrmVersion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVersion(QWidget* owner);
    ~TfrmVersion() override;

    TMemDataset* memVersion;
    TDataSource* dsVersion;
    TDBGrid* grdVersion;
    QPushButton *btnSave, *btnOnline, *btnClose;
    QLabel* lbDL;
    QTimer* Timer1;
    int Timer1Tag = 0;

    QByteArray* DownloadBuffer = nullptr;
    bool AbortRequested = false;
    qint64 ExpectedSize = 0;
    bool Downloading = false;
    bool Downloaded = false;

    void Timer1Timer();
    void btnSaveClick();
    void btnCloseClick();
    void btnOnlineClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void dsVersionDataChange();
    void SetUpGrid(HttpClient& http);
};

// The one version window (nil while none exists).
QPointer<TfrmVersion>& frmVersion();

// The main window's "btnInfoVersionClick": creates the window once (the run's automatic check
// is then off), shows and raises it.
void InstallVersionWindow(QWidget* mainWindow, std::function<void()> checkOff);

}  // namespace vorak
