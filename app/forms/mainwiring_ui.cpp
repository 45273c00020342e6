#include "app/forms/mainwiring_ui.h"
#include "extras/forms/fHilfe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include "app/appentry.h"
#include "foundation/configvalues.h"
#include "foundation/paths.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/deletepolicy.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/deletepolicyforms.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The main window's log grid keeps the plain grid options.
const QString kLogGrid = QStringLiteral("grdDebug");

// TfrmMain.tvKeyDown for the main window's tree views; the key goes on to the tree.
class TreeKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) tvKeyDown(watched, *static_cast<QKeyEvent*>(event));
        return false;
    }
};

void wireFocusTimer(QWidget* frm) {
    auto* focus = new TFocusTimer(frm);
    focus->setObjectName(QStringLiteral("focusTimer"));
    focus->LaunchCHMHelp = [](int context) { LaunchCHMHelp(context); };
    SetMainFocusTimer(focus);
    // A control as sender asks for its focus; none starts the timer for a pending help page.
    RegisterHandler(frm, QStringLiteral("tmrSetFocus"), [focus](QObject* sender) {
        if (auto* w = qobject_cast<QWidget*>(sender))
            focus->tmrSetFocus(w);
        else
            focus->StartForPendingHelp();
    });
}

// The picture toggles by handler name: a page that makes a filter, telephone, box, archive,
// scanner, version or connect button calls CallHandler(frmMain, "spFilterPaint", button) etc.
void registerPictureToggles(QWidget* frm) {
    const std::pair<const char*, TPictureToggle> toggles[] = {
        {"spFilterPaint", TPictureToggle::Filter},   {"spTelPaint", TPictureToggle::Tel},
        {"spKistePaint", TPictureToggle::Kiste},     {"spArchivPaint", TPictureToggle::Archiv},
        {"spScannerPaint", TPictureToggle::Scanner}, {"spVersionPaint", TPictureToggle::Version},
        {"spConnectPaint", TPictureToggle::Connect}};
    for (const auto& [name, kind] : toggles)
        RegisterHandler(frm, QLatin1String(name), [kind = kind](QObject* sender) {
            if (auto* b = qobject_cast<QToolButton*>(sender)) AttachPictureToggle(b, kind);
        });
}

// An open memo editor comes to the front again when the application is re-activated.
void wireMemoEditorRaise(QWidget* frm) {
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, frm, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && frmMemoEdit) frmMemoEdit->raise();
    });
}

void wireTreeTimer(QWidget* frm) {
    auto* tmrTV = FindComponentAs<QTimer>(frm, QStringLiteral("tmrTV"));
    if (!tmrTV) return;
    tmrTV->setSingleShot(false);
    tmrTV->stop();
    QObject::connect(tmrTV, &QTimer::timeout, frm, [frm, tmrTV] { tmrTVOnTimer(frm, tmrTV); });
}

void wireTreeKeys(QWidget* frm) {
    auto* filter = new TreeKeyFilter(frm);
    for (const char* name : {"tvBTyp", "tvProjekt", "tvPGeraet", "tvTyp", "tvWissen", "tvDatenbank"})
        if (auto* tv = FindComponentAs<QTreeView>(frm, QLatin1String(name))) tv->installEventFilter(filter);
}

// The history texts wherever history rows are shown: the status and kind buttons of the
// history lists (their current hint or caption, so a translation shows) and the project
// combo of the history page.
void wireHistoryTexts(QWidget* frm) {
    FieldDisplay& fd = MainFieldDisplay();
    fd.HistButtons = [w = QPointer<QWidget>(frm)](const QString& name, bool caption) -> std::optional<QString> {
        auto* b = w ? FindComponentAs<QAbstractButton>(w, name) : nullptr;
        const QString text = b ? (caption ? b->text() : b->toolTip()) : QString();
        if (text.isEmpty()) return std::nullopt;  // no button, or one without its text yet
        return text;
    };
    fd.cboProjektText = [w = QPointer<QWidget>(frm)](qint64 id) -> std::optional<QString> {
        auto* cbo = w ? FindComponentAs<QComboBox>(w, QStringLiteral("cboProjekt")) : nullptr;
        const int i = cbo ? cbo->findData(qlonglong(id)) : -1;
        if (i < 0) return std::nullopt;
        return cbo->itemText(i);
    };
}

}  // namespace

void StartLangTexts() { SetLangConstText(slLanguage()); }

void LoadLangTextFile(const QString& fileName) { ApplyLangFile(slLanguage(), fileName); }

void SetupMainGrid(TDBGrid* grid) {
    if (!grid || grid->objectName() == kLogGrid) return;
    grid->SetRowHighlight(true);
    grid->SetDisableInsert(true);
}

void ApplyDeleteLevel(QWidget* frm, int level) {
    SetDeleteProtectionLevel(ClampDeleteLevel(level));
    if (frm) SetDeleteBtn(frm);
}

void WireMainUi(QWidget* frm, const TMainUiStart& start) {
    if (!frm) return;
    SetScaleFormular(start.scalePercent);
    SetWindowFontHeight(start.fontHeight);
    SetWindowComboItemHeight(start.comboItemHeight);
    SetFormFontHeight(frm);
    ScaleForm(frm, start.scalePercent);
    ScaleImageList(MainImageList(), start.scalePercent);  // imges
    for (TDBGrid* g : frm->findChildren<TDBGrid*>()) SetupMainGrid(g);
    ApplyDeleteLevel(frm, ISO9001Konform);
    wireFocusTimer(frm);
    registerPictureToggles(frm);
    wireMemoEditorRaise(frm);
    wireTreeTimer(frm);
    wireTreeKeys(frm);
    wireHistoryTexts(frm);
}

void RestoreQueryLayout(QWidget* frm, QObject* query, const TMainUiStart& start) {
    LoadGridLayoutOf(frm, query, start.tableFile, start.tableSaveSort, ScreenPPI(frm));
}

}  // namespace vorak
