#pragma once
// The configuration dialog: edits the configuration file (kept whole as text in memINI) and,
// opened from the running main window with a connected database, the settings rows of table
// param. Two settings: alone from the command line (no main window; StandAlone set by the
// entry code, closing ends the program) or modally from the main window ("&Optionen").
//
//   TfrmKonfig dlg(mainWindow);
//   const int result = dlg.exec();   // mrClose: the main window ends the program
//
// Finding the file, the save bytes and the clamps are pure functions in config/konfig.h; the
// page "Datenbank" is made by CreateDbPage (fKonfig_db.cpp); the text-to-field transfer is
// ReadIni/WriteIni (fKonfig_ini.cpp); the settings rows are ReadSettingsRows/WriteSettingsRows
// (fKonfig_rows.cpp).
#include <QCursor>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "config/konfig_rows_mode.h"
#include "ui/forms/modalresult.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vorak {

class TDataSet;
class TOpenDialog;
class TPageControl;
class TPopupMenu;
class TRadioGroup;
class TSpeedButton;
class TTabSheet;
class TZConnection;
class TZQuery;

// The configuration file the dialog loaded and writes on saving.
extern QString KonfigFileName;

// The arguments the file search examines (default: the program's command line, without the
// program itself); tests give their own.
void SetKonfigArguments(const QStringList& args);
void ResetKonfigArguments();
QStringList KonfigArguments();

// The settings-row editor of the "Design" buttons (owner, ParNr 22 or 20, caption, modal;
// not modal: write its texts to langSaveFile and hide it again). Not installed: the buttons
// do nothing.
using TParamEditorRun =
    std::function<void(QWidget* owner, int parNr, const QString& caption, bool modal, const QString& langSaveFile)>;
void SetParamEditorRunner(TParamEditorRun run);

class TfrmKonfig : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate. parent: the main window, or nullptr when alone.
    explicit TfrmKonfig(QWidget* parent = nullptr);
    ~TfrmKonfig() override;

    // ---- state
    bool Saved = false;       // the file was written since the dialog opened
    bool StandAlone = false;  // set by the entry code after creation: no main window
    QString LangSaveFile;     // language file given to SaveLangForms

    // ---- transfer between the configuration text and the fields (fKonfig_ini.cpp).
    // ReadIni leaves text unchanged; WriteIni merges the fields into text (a null or empty
    // text starts from nothing) and hands back the complete new text.
    void ReadIni(const QString& text, TKonfigRows rows);
    void WriteIni(QString& text, TKonfigRows rows);

    // ---- settings rows of param (fKonfig_rows.cpp): run only from the main window with a
    // connected database and tabGlobal shown. Reading gives the stored delete-protection
    // level (settings row 12). Writing throws on a database error, with every row of the
    // save rolled back.
    virtual int ReadSettingsRows();
    virtual void WriteSettingsRows();

    // ---- operations other code calls
    // Fills combo with "" (0) and the rows of table (ID as item data); Table and Where come
    // from code constants only, Table must be a table of the schema.
    void Fillcbo(const QString& table, QComboBox* combo, const QString& where);
    void SaveLangForms(const QString& fileName);
    void FormNeuberechnung();
    void SeekDir(QLineEdit* field);

    // ---- handlers
    void FormCreate();
    void FormShow();
    int FormClose();  // the close result
    void FormDestroy();
    void btnSaveClick();
    void btnCloseClick();
    void pgKonfigChanging(int leavingIndex);
    void pgKonfigChange();
    void spMouseUp(QObject* sender, Qt::MouseButton button);
    void lbEXE1DblClick();
    void lbRegisterFarnellClick();
    void lbRegisterNexarClick();
    void lbRegisterMouserClick();
    void memDigikeyRegisterDblClick();
    void btnAdrkontaktClick(QObject* sender);
    void btnInfoStatistikClick(QObject* sender);
    void edScalFormExit();
    void ed2DCodePixelExit();
    void spTEXEClick();
    // The page "Technische Daten" (fKonfig_tecdata.cpp): the name list rebuilt from the
    // database, one name renamed or removed everywhere; quotes cannot be typed (key := 0).
    void btnTecdataRefreshClick();
    void btnTecdataChangeClick();
    void memTechDataKeyPress(QObject* sender, QChar& key);
    void veBTecDataCboKeyPress(QObject* sender, QChar& key);
    // The page "Datenbank" (fKonfig_db.cpp): the protocol rules and the ISO 9001 rule of the
    // database list button.
    void cboProtocolChange();
    void cboISO9001Change();

    // The main window exists / exists with a connected DB.
    static bool MainWindowExists();
    static bool MainDBConnected();
    // The message of the last failed save (empty after a successful one).
    QString SaveError() const { return saveError_; }

    // ---- window
    QWidget* panBottom = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;
    TPageControl* pgKonfig = nullptr;

    // "Sprache"
    TTabSheet* tabLanguage = nullptr;
    TRadioGroup* rgrpLanguage = nullptr;
    QLineEdit* edCaption = nullptr;
    QLineEdit* edScalForm = nullptr;

    // "Datenbank": the page; its controls are made by CreateDbPage (nullptr until then).
    TTabSheet* tabDatbase = nullptr;
    QComboBox* cboProtocol = nullptr;
    QLineEdit* edHost = nullptr;
    QLineEdit* edPort = nullptr;
    QLineEdit* edDatabase = nullptr;
    TSpeedButton* spDatabaseOpen = nullptr;
    QLineEdit* edUser = nullptr;
    QLineEdit* edPasswort = nullptr;
    QPushButton* btnTestDB = nullptr;
    QFrame* shTest = nullptr;
    QPushButton* btnErzeugeDB = nullptr;
    TSpeedButton* spDatabaseFct = nullptr;
    QLabel* lbMsgDB = nullptr;
    TOpenDialog* oDB = nullptr;
    TPopupMenu* pop = nullptr;
    TPopupMenu* popDBFct = nullptr;
    QTimer* tmr1 = nullptr;
    TZConnection* dbTest = nullptr;

    // "Verzeichnisse"
    TTabSheet* tabDir = nullptr;
    QLineEdit* edDirHandbuch = nullptr;
    QLineEdit* edDirProjekt = nullptr;
    QLineEdit* edDirGeraet = nullptr;
    QLineEdit* edDirDoku = nullptr;
    QLineEdit* edDirLib = nullptr;
    QLineEdit* edDirBilder = nullptr;
    QLineEdit* edDirVorlage = nullptr;
    QLineEdit* edDirTemp = nullptr;
    QLineEdit* edDirKiCadSym = nullptr;
    QLineEdit* edDirKiCadFoot = nullptr;
    TOpenDialog* oDir = nullptr;

    // "Telefon"
    TTabSheet* tabTel = nullptr;
    QLineEdit* edTPort = nullptr;
    QLineEdit* edTStart = nullptr;
    QLineEdit* edTDial = nullptr;
    TRadioGroup* rgrpTAuswahl = nullptr;
    QLineEdit* edTEXE = nullptr;
    TSpeedButton* spTEXE = nullptr;
    TOpenDialog* oTEXE = nullptr;
    QLineEdit* edTExeParam = nullptr;
    QLabel* lbEXE1 = nullptr;

    // "Extras"
    TTabSheet* tabExtra = nullptr;
    QLineEdit* edTablefile = nullptr;
    QCheckBox* chkTableSaveSort = nullptr;
    QLineEdit* edStartCopy = nullptr;
    QLineEdit* edStartRun = nullptr;
    QCheckBox* chkVersionCheck = nullptr;
    QComboBox* cboLogDatei = nullptr;
    QLineEdit* edProxy = nullptr;
    QLineEdit* edProxyPort = nullptr;
    QLineEdit* edProxyUser = nullptr;
    QLineEdit* edProxyPwd = nullptr;
    QLabel* lbProxy = nullptr;
    QLabel* lbProxyPort = nullptr;
    QLabel* lbProxyUser = nullptr;
    QLabel* lbProxyPwd = nullptr;

    // "Globale Params"
    TTabSheet* tabGlobal = nullptr;
    TPageControl* pgGlobPar = nullptr;
    TTabSheet* tabFormat = nullptr;
    TTabSheet* tabGBauteil = nullptr;
    TTabSheet* tabGProjekt = nullptr;
    TTabSheet* tabGDesign = nullptr;
    TTabSheet* tabTechData = nullptr;
    QLineEdit* edDateFormat = nullptr;
    QLineEdit* edBarcodeFormat = nullptr;
    QLineEdit* edInfoBauteilV = nullptr;
    QLineEdit* edProjektAuftFormat = nullptr;
    QLineEdit* edPEBarcodeFormat = nullptr;
    QLineEdit* edHistRMAFormat = nullptr;
    QLineEdit* edKVAuftragFormat = nullptr;
    QLineEdit* edBestellAuftFormat = nullptr;
    QLineEdit* ed2DCodePixel = nullptr;
    QComboBox* cboISO9001 = nullptr;
    QLineEdit* edInfoBauteilK = nullptr;
    QLineEdit* edInfoEinzelgerat = nullptr;
    QPlainTextEdit* memVerzBauteil = nullptr;
    QCheckBox* chkBauteilMengeGrund = nullptr;
    QPlainTextEdit* memVerzProjekt = nullptr;
    QPushButton* btnAdrkontakt = nullptr;
    QPushButton* btnInfoStatistik = nullptr;
    QPlainTextEdit* memTechData = nullptr;
    QWidget* panTecdataTop = nullptr;
    TSpeedButton* btnTecdataRefresh = nullptr;
    TSpeedButton* btnTecdataChange = nullptr;

    // "Webabfrage"
    TTabSheet* tabWeb = nullptr;
    QLabel* lbWebInfo = nullptr;
    TPageControl* pgWeb = nullptr;
    TTabSheet* tabDigikey = nullptr;
    TTabSheet* tabFarnell = nullptr;
    TTabSheet* tabMouser = nullptr;
    TTabSheet* tabNexar = nullptr;
    QComboBox* cboDigikeyWebAdr = nullptr;
    QLineEdit* edDigikeyWebKeyClientID = nullptr;
    QLineEdit* edDigikeyWebKeyClientSecret = nullptr;
    QComboBox* cboDigikeyWebWaehrung = nullptr;
    QComboBox* cboDigikeyWebLocaleSite = nullptr;
    QComboBox* cboDigikeyWebLang = nullptr;
    QPlainTextEdit* memDigikeyRegister = nullptr;
    QLineEdit* edDigikeyCallback = nullptr;
    QComboBox* cboWebAdrFarnell = nullptr;
    QComboBox* cboWebLandFarnell = nullptr;
    QLineEdit* edWebKeyFarnell = nullptr;
    QLabel* lbRegisterFarnell = nullptr;
    QComboBox* cboWebAdrMouser = nullptr;
    QComboBox* cboWebLandMouser = nullptr;
    QComboBox* cboWebWaehrungMouser = nullptr;
    QLineEdit* edWebKeyMouser = nullptr;
    QLabel* lbRegisterMouser = nullptr;
    QLineEdit* edWebKeyNexarClientID = nullptr;
    QLineEdit* edWebKeyNexarClientSecret = nullptr;
    QLabel* lbRegisterNexar = nullptr;

    // "Linux"
    TTabSheet* tabLinux = nullptr;
    QLineEdit* edLItem = nullptr;
    QLineEdit* edLFont = nullptr;

    // "INI-Datei"
    TTabSheet* tabFile = nullptr;
    QPlainTextEdit* memINI = nullptr;

    // The updatable query on param of the settings rows.
    TZQuery* qry = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The page "Datenbank": its controls and their handlers (fKonfig_db.cpp).
    void CreateDbPage();

    void CreateComponents();
    void CreateLanguagePage();
    void CreateDirPage();
    void CreateTelPage();
    void CreateExtraPage();
    void CreateGlobalPage();
    void CreateWebPage();
    void CreateLinuxPage();
    void CreateFilePage();
    void WireHandlers();
    void WireTecData();
    // The texts of the two language files; with tabGlobal shown also those of table
    // translate and the run-time caption editing (fKonfig_lang.cpp).
    void TranslateTexts();
    // Runs fn as a handler: exceptions end the action and are reported, never passed on.
    void Guarded(QObject* sender, const std::function<void()>& fn);
    // memINI's text with the password shown as "*****" / the real text behind the memo.
    void ShowTextInMemo(const QString& text);
    QString MemoTextForSave() const;
    // The dialog's password: edPasswort's text (the field found by name).
    QString HeldPassword() const;
    bool SaveText(const QString& text);
    // Logs and shows why the save failed; SaveError() gives it.
    void ReportSaveError(const QString& reason);

    QCursor popMenuCursor_;  // the context-menu cursor (screen slot -31)
    int lastPage_ = 0;
    bool destroyed_ = false;
    QString saveError_;
};

}  // namespace vorak
