#pragma once
// The main window: nine pages in pgMain, the status bar with the read-only switch, and
// the show, activation and close handlers. Everything the generic code addresses is
// registered in the window's component registry under its name.
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QCursor>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "media/bildlist.h"
#include "media/forms/bildstrip.h"
#include "ui/forms/components.h"
#include "ui/forms/popupbuilder.h"
#include "ui/forms/tablefileform.h"
#include "ui/mainhost.h"

class QLabel;
class QListWidget;

namespace vorak {

class TCaptionEditor;
class TDataSet;
class TfrmTranslate;
class TLogListModel;
class TMainPage;
class TPageBauteil;
class TPageProjekt;
class TPageBestell;
class TPageSuche;
class TPageGehause;
class TPageKiste;
class TPageTyp;
class TPageAdr;
class TPageExtras;
class TMp3PlayerCore;

// Status bar with two panels: 0 the mode ("RW"/"RO"), 1 the message drawn by its owner.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    QString PanelText(int i) const;
    void SetPanelText(int i, const QString& text);
    int PanelWidth(int) const { return 50; }
    std::function<void(QPainter&, const QRect&)> OnDrawPanel;

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QLabel* panel0_;
    QWidget* panel1_;
    QString text1_;
    friend class TStatusPanel;
};

class TZConnection;

// A picture strip of the main window: created with its host panel, connection, dataset and
// popup; the main window stores its position in the host (Tag = position in the list + 1,
// property "BildList").
using TMainBildList = TBildStrip;

class TfrmMain : public QMainWindow, public TMainHost {
    Q_OBJECT
public:
    struct Options {
        bool backupMode = false;
        bool startReadOnly = false;  // StartReadOnly: toggle wherever the pointer is
        int startRO = 0;             // configured StartRO; 2 and more lock read-only mode
        int iso9001 = 0;
        QString tableFile;
        bool tableSaveSort = false;
        QString languageFile, languageFile2;
        // The log lines' way to the day file, set before the first start line.
        std::function<void(const QString&, int, int)> logSink;
        // The command line and the configuration file (creation steps 9 and 10); may
        // change these options through the window's Config.
        std::function<void(TfrmMain&)> readConfiguration;
        // The configured [DB] Protocol text; empty = the connection's protocol.
        QString protocolText;
        QString programPath;  // the help file is looked for next to it
    };
    explicit TfrmMain(const Options& options, QWidget* parent = nullptr);
    explicit TfrmMain(QWidget* parent = nullptr) : TfrmMain(Options{}, parent) {}
    ~TfrmMain() override;

    // TMainHost
    void LogMsg(const QString& text, int kind = 0, int colour = 0) override;
    // New barcode numbers, nothing written: of a part variant (kisteId 0) or stock place, of a
    // single device; empty when no format applies.
    void GenerateBarcode(QString& out, qint64 variantId, qint64 kisteId);
    void GenerateBarcodePE(QString& out, qint64 einzelId);
    // From now on lstDebug shows the log list's lines (time stamp first, colour, current
    // line) and the window no longer lists lines itself.
    void AttachLogList(TLogListModel* model);
    bool ReadOnlyMode() const override { return readOnly_; }
    bool RefuseEdit(EditKind kind) const override;
    QObject* FindMainComponent(const QString& name) const override;
    void SetStatusText(const QString& text, int colour = 0) override;

    // Status bar double click (also Ctrl+B and the start-up with StartReadOnly).
    void stBarDblClick(QObject* sender);
    // The mode switch itself; throws when a pending edit cannot be posted.
    void ToggleReadOnly();
    void stBarDrawPanel(QPainter& p, const QRect& rect);

    void FormShow();
    void FormActivate();
    // "&Optionen" on the log page of the extras: the configuration dialog, modally; ends the
    // program when it returns the close result (fMain_konfig.cpp).
    void btnKonfigClick();
    // False when closing only minimises (music playing) or CanClose keeps the window open.
    bool FormClose();
    void ApplicationActivate();
    // The table-file step of the destruction (not in backup mode).
    void WriteLayout();

    // Seams and state other parts fill.
    std::function<QPoint()> PointerPos;  // global pointer position
    // Asked before the window closes (not while music only minimises it): false keeps it
    // open (a pending edit that cannot be stored and the user stays with it).
    std::function<bool()> CanClose;
    std::function<void(const QString&, int, int)> LogSink;
    QString StartupErrors;
    bool FirstActivation = true;
    bool CreationComplete = false;
    // The music page's player (MP3State 1: playing); nullptr while the page is not built.
    TMp3PlayerCore* MP3Player = nullptr;
    int PendingHelpContext = 0;
    QPointer<QWidget> OpenDialogForm;
    QStringList slTabLast;
    QString HelpFile;
    bool OpenSSLFound = false;
    int SqlConsoleDialect = 0;  // SqlHighlight of the database type, for the SQL console
    std::map<int, QCursor> ScreenCursors;  // -30 "Lupe", -31 "PopMenu"
    // Picture strips and technical-data frames in order of creation (owned).
    std::vector<std::unique_ptr<TMainBildList>> PictureStrips;
    // Copies the picture row fotoID (with withSet its whole set) as a new set; the new head or 0.
    qint64 Foto_Copy(qint64 fotoID, bool withSet);
    std::vector<QWidget*> TecDataFrames;
    // The ten page navigation records; their first field.
    std::array<int, 10> PageNavigation{};
    // The field of each menu built by BuildFilterPopups (ui/forms/popupbuilder.h), by its
    // name; a rebuild puts the new menu here.
    std::map<QString, TPopupMenu*> FilterMenus;
    // Language files (fMain_lang.cpp): a file chosen by the user (sender given) or the current
    // ones applied again (no sender); all texts of the program into the dump file; the
    // translation editor opened.
    void btnLangLoadClick(QObject* sender);
    void btnLangSaveClick(QObject* sender);
    void btnLangTranslateClick(QObject* sender);
    // The translation editor once opened (owned by the window).
    QPointer<TfrmTranslate> frmTranslate;
    // Run-time caption editing of this window's and every other window's captions.
    TCaptionEditor* CaptionEditor = nullptr;
    TTableFileState TableState;
    Options Config;

    TPageControl* pgMain = nullptr;
    TStatusBar* stBar = nullptr;
    QTimer* tmrBackground = nullptr;
    QTimer* tmrTV = nullptr;
    QListWidget* lstDebug = nullptr;
    QPointer<TLogListModel> LogList;

    // The nine pages in tab order (owned by the window).
    TPageBauteil* PageBauteil = nullptr;
    TPageProjekt* PageProjekt = nullptr;
    TPageBestell* PageBestell = nullptr;
    TPageSuche* PageSuche = nullptr;
    TPageGehause* PageGehause = nullptr;
    TPageKiste* PageKiste = nullptr;
    TPageTyp* PageTyp = nullptr;
    TPageAdr* PageAdr = nullptr;
    TPageExtras* PageExtras = nullptr;
    std::vector<TMainPage*> Pages() const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Creation: the components, then FormCreate's steps in order.
    void CreatePages();
    void CreateNamedComponents();
    void FormCreate();
    void InstallApplicationEvents();
    void OpenDayLog();
    void WriteStartLines();
    void LoadCursorsAndTexts();
    void ActivateFirstPages();
    void ResetRunTimeState();
    void CollapseDetailAreas();
    void ReadConfiguration();
    void SetUpDatabase();
    void StartBackupRun();
    void CopyDatabaseAtStart();
    void RunProgramAtStart();
    void TestDatabase();
    void FindHelpFile();
    void AdaptComponents();
    void SetThanksText();
    void SetComponentEvents();
    void TranslateWindow();
    void FillHistoryCombos();
    void AdjustSizes();
    void CreateTecDataFrames();
    void RestoreLayout();
    void ApplyExtensionFunctions();
    void CreatePictureStrips();
    void LogTlsLibrary();
    void InstallLanguageHandlers();
    void Protected(const char* errorLine, const std::function<void()>& step);
    void ApplyReadOnlyRules();
    void CallHook(const char* name);
    template <class T, class... A>
    T* add(const QString& name, A&&... a);

    bool readOnly_ = false;
    bool rw_ = true;
};

// Options from the configuration values read at start; the program's main window factory.
TfrmMain::Options MainOptionsFromConfig();
QWidget* CreateMainWindow();

}  // namespace vorak
