#pragma once
// "Vorak - Hilfe": the manual inside the program (the archive "Hilfe"), with its contents tree,
// a full-text search, back and forward, and the same page online. One window, made by the
// first help request without an owner and kept (closing hides it) until the program ends.
#include <QPointer>
#include <QTextBrowser>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "extras/helpnav.h"

class QLineEdit;
class QListWidget;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class TZipReader;
class TfrmHilfe;

// A viewer whose embedded files and link clicks go to the help window.
class THelpBrowser : public QTextBrowser {
public:
    explicit THelpBrowser(TfrmHilfe* owner, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    TfrmHilfe* owner_;
};

class TfrmHilfe : public QWidget {
public:
    TfrmHilfe();
    ~TfrmHilfe() override;

    void SetContextID(int context);
    void LoadSide(const QString& page, bool addHistory);
    // The bytes of an archive entry for a viewer (empty when missing; reported unless searching).
    QByteArray htmlRequest(const QString& path);
    void htmlHotSpotClick(const QString& link);
    void tvHilfeClick();
    void spBackClick();
    void spFwdClick();
    void spSucheClick();
    void lstSucheClick();
    void spOnlineHelpClick();
    void spOnlineHelpTClick();

    const THelpPages& Pages() const { return pages_; }
    const THelpHistory& History() const { return history_; }
    QString ZipDir() const { return zipDir_; }
    bool ArchiveOpen() const;
    // The search viewer, or any viewer while the search runs (no pictures then).
    bool isSearchViewer(const THelpBrowser* b) const;
    // Counts the pages the search loads (tests).
    int searchLoads = 0;

    QWidget *Panel3, *Panel1;
    QToolButton *spBack, *spFwd, *spOnlineHelp, *spOnlineHelpT, *spSuche;
    QTabWidget* pgMain;
    QWidget *tabIndex, *tabSuche;
    QTreeWidget* tvHilfe;
    QLineEdit* edSuche;
    QListWidget* lstSuche;
    THelpBrowser *html, *htmlSuche;
    QStatusBar* stBar;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateContextList();
    void BuildTree();
    void SetButtons();
    void Status(const QString& text);
    void FindNext();
    void SaveDownload(const QString& page, const QByteArray& bytes);
    QString Decode(const QByteArray& bytes) const;
    std::unique_ptr<TZipReader> zip_;
    THelpPages pages_;
    THelpHistory history_;
    QString zipDir_;
    bool searching_ = false;
    bool tabIndexShown_ = false;
};

extern QPointer<TfrmHilfe> frmHilfe;

// The main window the help works for (its actions, its log, its F1); set by WireHelp. A window
// whose property "HandlesF1" is true keeps F1 for its own help.
void WireHelp(QWidget* mainWindow);
// Shows the help window at a context; a negative one is searched from the focused control up.
void LaunchCHMHelp(int context);
// The external viewer for a compiled help file (the command line's "-h").
void LaunchCHMHelp(const QString& helpFile, int context);
// The main window's help button: the context of the focused control or its nearest parent.
void btnHelpClick();
// Whether the program carries a help archive that opens (the help button's state).
bool HelpArchiveAvailable();
// Where the help window reads its archive (tests give their own); empty: the program's
// resource "Hilfe".
void SetHelpArchiveSource(std::function<std::optional<QByteArray>()> source);
// The online help address with $HELPFILE$ (https); set by the program from its configuration.
extern QString OnlineHelpLink;

}  // namespace vorak
