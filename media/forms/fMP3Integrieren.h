#pragma once
// "Neue Dateien integrieren": stages the music files of a directory in the table mp3imp of
// an in-memory SQLite connection of its own, proposes an action for each file against the
// library (copy, do not copy, overwrite a twin of lower bit rate), lets the user correct the
// staged tags (written into the files), filter, change tags globally and delete staged
// files, and shows the library's music titles beside them. Not modal, maximised, one per
// program run: the music page's "Neue Dateien integrieren" creates it on first use and shows
// or raises it; closing hides it. The handlers are registered on the window by name.
//
//   TfrmMP3Integrieren::ShowWindow(page);   // the menu entry
//   frmMP3Integrieren->edDirAcceptDirectory(dir);
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>


class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

namespace vorak {

struct CellColors;
struct CellState;

class GridEditors;
class TDataSet;
class TDataSource;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TField;
class TPageMP3;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TZConnection;
class TZQuery;

class TfrmMP3Integrieren : public QWidget {
    Q_OBJECT
public:
    TfrmMP3Integrieren(TPageMP3& page, QWidget* mainWindow);
    ~TfrmMP3Integrieren() override;

    // The page's menu entry: the window created on first use (the main window keeps it until
    // the program ends), then shown maximised or raised.
    static TfrmMP3Integrieren* ShowWindow(TPageMP3& page);

    // Components (also registered by these names on the window).
    std::unique_ptr<TZConnection> Conn;
    TZQuery* qMem = nullptr;
    TZQuery* qMP3 = nullptr;
    TDataSource* dsMem = nullptr;
    TDataSource* dsMP3 = nullptr;
    QLabel* lbDir = nullptr;
    QLineEdit* edDir = nullptr;
    QAction* edDirBrowse = nullptr;
    QLabel* lbAktion = nullptr;
    TSpeedButton *spAkCopy = nullptr, *spAkCopyNo = nullptr, *spAkOverwrite = nullptr;
    QGroupBox* grpAend = nullptr;
    TDBEdit *dbedArtist = nullptr, *dbedAlbum = nullptr, *dbedTitel = nullptr, *dbedYear = nullptr, *dbedTrack = nullptr;
    TDBComboBox* cboMP3Genre = nullptr;
    TSpeedButton *spMP3FilterArtist = nullptr, *spMP3FilterAlbum = nullptr;
    QPushButton* btnGlobAend = nullptr;
    TSpeedButton *spMSave = nullptr, *spMAbort = nullptr, *spMDelete = nullptr;
    TPopupMenu* popMP3Del = nullptr;
    QAction* mnMP3Del = nullptr;
    QPushButton* btnStart = nullptr;
    TDBGrid* grdMP3 = nullptr;
    QSplitter* splitRight = nullptr;
    TPanel* panRight = nullptr;
    TSpeedButton* spFilterMP3 = nullptr;
    QLineEdit* edSchnellsucheMP3 = nullptr;
    TDBGrid* grdMP4 = nullptr;

    // The events.
    void FormShow();
    void FormDestroy();
    void ConnBeforeConnect();
    // Stages the tree of an existing directory.
    void edDirAcceptDirectory(const QString& directory);
    void qMemAfterOpen();
    void qMemAfterClose();
    void qMemAfterEdit();
    void qMemAfterPost();
    // Writes the seven frames of a changed staged row into its file.
    void qMemBeforePost(TDataSet& ds);
    void spAkClick(QObject* sender);
    void spMSaveClick();
    void spMAbortClick();
    void spMDeleteClick();
    void spMDeleteMouseUp();
    // "Lösche Datensatz und Datei".
    void mnMP3DelClick();
    void btnGlobAendClick();
    void btnStartClick();
    // Rebuilds the library view with the quick search and the staged row's artist and album.
    void spFilterMP3Click();
    // The grpAend filter buttons: the library view rebuilt, the staged list filtered.
    void spMP3FilterAClick();
    void edSchnellsucheMP3Change();
    void edSchnellsucheMP3KeyDown(int key);
    void edSchnellsucheMP3KeyPress(QChar key);
    std::optional<CellColors> grdMP3DrawColumnCell(TField* field, int row, const CellState& state) const;
    void grdMP3SelectEditor(TField* field, QWidget*& editor);

    // The staged list's rows as the grid shows them, for tests and the road.
    int StagedCount() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTop(QWidget* parent);
    void BuildAend(QWidget* parent);
    void BuildGrids(QWidget* parent);
    void WireDatasets();
    void RegisterNamed();
    void CopyMainButtons();
    void SetupMemFields();
    void FormCreateData();
    bool MainReadOnly() const;
    QString StagedText(const char* column) const;
    void Call(const char* handler, QObject* sender = nullptr);
    TSpeedButton* Button(const char* name, const QString& caption, const QString& hint, QWidget* parent);

    TPageMP3& page_;
    QWidget* main_;
    GridEditors* editors_ = nullptr;
    bool shownOnce_ = false;
    int storedWidth_ = -1;  // the panel width the table file held when the window was shown
};

// The window while it exists, else nullptr.
extern QPointer<TfrmMP3Integrieren> frmMP3Integrieren;

}  // namespace vorak
