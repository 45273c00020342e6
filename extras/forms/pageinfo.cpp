/*
 * Builds the information sheet and answers its clicks. CreateComponents makes the labels, the
 * statistics grid and the buttons, and registers the page's routines by name on the owner, so that
 * pgExtraChange can start CalcInfoStatistik when the sheet is opened. Link labels carry only their
 * name; the address is looked up from it when needed. The statistics are driven by the database: a
 * settings row supplies a caption and a statement, and the grid shows the value that statement
 * returns.
 */
#include "extras/forms/pageinfo.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/params.h"
#include "database/queryfactory.h"
#include "extras/forms/f2048.h"
#include "extras/forms/fSpielP.h"
#include "extras/infopage.h"
#include "foundation/KvUtilK.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/forms/components.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// A label that acts on a left click.
class ClickFilter : public QObject {
public:
    // The labels pass themselves as parent, so a filter is destroyed together with the label it
    // watches.
    ClickFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) fn_();
        return false;
    }

private:
    std::function<void()> fn_;
};

// Pairs a label's object name with its visible text; the name is also the key that linkUrl
// compares with InfoLinks().
struct LinkCaption {
    const char* label;
    const char* caption;
};
const LinkCaption kLinkCaptions[] = {{"lbKv", "Homepage"},
                                     {"lbMk", "Testversionen"},
                                     {"lbKv1", "Forum"},
                                     {"lbKvTelegram", "Telegram-Gruppe"},
                                     {"lbKvTelegramKanal", "Telegram-Kanal"}};

// Gives an empty string for a label without an entry in InfoLinks(); CreateComponents hides such a
// label and LinkClick opens nothing for it.
QString linkUrl(const QString& label) {
    for (const InfoLink& l : InfoLinks())
        if (label == QLatin1String(l.label)) return QString::fromUtf8(l.url);
    return {};
}

}  // namespace

// Returns a reference to one function shared by the whole program, so assigning to it replaces the
// modal exec for every later call of lbCKvClick until it is set again.
std::function<int(TfrmMemoEdit&)>& TPageInfo::RunLicenceWindow() {
    static std::function<int(TfrmMemoEdit&)> run = [](TfrmMemoEdit& f) { return f.exec(); };
    return run;
}

void TPageInfo::CreateComponents() {
    TTabSheet* tab = Tab();
    tab->setCaption(QStringLiteral("Info"));
    tab->setProperty("HelpContext", 9800);
    auto* title = Make<QLabel>(QStringLiteral("lbDInfo1"), tab);
    title->setText(QStringLiteral("Vorak - Quelvar\nVerwaltung von elektronischen Bauteilen, Projekte und Bestellungen"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    Column(tab)->addWidget(title);
    auto* info2 = Make<QLabel>(QStringLiteral("lbDInfo2"), tab);
    info2->setText(QStringLiteral("Die Benutzung erfolgt auf eigene Gefahr; es gelten die Lizenzbedingungen."));
    auto* licence = Make<QLabel>(QStringLiteral("lbCKv"), tab);
    licence->setText(QStringLiteral("Lizenz und Herkunft des Programms (anklicken)"));
    for (QLabel* l : {info2, licence}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(new ClickFilter(l, [this] { Guarded([this] { lbCKvClick(); }); }));
        Column(tab)->addWidget(l);
    }
    Column(tab)->addWidget(Make<QLabel>(QStringLiteral("lbDInfoTranslatedBy"), tab));

    // the link labels; one without an address stays hidden
    QBoxLayout* links = Bar(tab);
    for (const LinkCaption& c : kLinkCaptions) {
        auto* l = Make<QLabel>(QLatin1String(c.label), tab);
        const QString name = QLatin1String(c.label);
        // The href is a placeholder: the link text passed by linkActivated is ignored, and the
        // captured label name decides which address is opened.
        l->setText(QStringLiteral("<a href=\"#\">") + QString::fromUtf8(c.caption).toHtmlEscaped() +
                   QStringLiteral("</a>"));
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        l->setCursor(Qt::PointingHandCursor);
        QObject::connect(l, &QLabel::linkActivated, this, [this, name] { Guarded([&] { LinkClick(name); }); });
        l->installEventFilter(new ClickFilter(l, [this, name] { Guarded([&] { LinkClick(name); }); }));
        l->setVisible(!linkUrl(name).isEmpty());
        links->addWidget(l);
    }
    links->addStretch(1);

    auto* middle = new QHBoxLayout;
    Column(tab)->addLayout(middle, 1);
    auto* stat = new QGroupBox(QStringLiteral("Statistik"), tab);
    auto* grid = Make<QTableWidget>(QStringLiteral("grdInfoStat"), stat);
    grid->setColumnCount(2);
    grid->setColumnWidth(0, 196);
    grid->setColumnWidth(1, 64);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* statColumn = new QVBoxLayout(stat);
    statColumn->addWidget(grid);
    middle->addWidget(stat, 1);

    // the buttons, each reaching its routine by name
    auto* buttons = new QVBoxLayout;
    middle->addLayout(buttons);
    // Derives the routine's name from the button's, so btnHelp calls btnHelpClick on the owner. Of
    // these routines only those of the two games are registered on this page. Renaming a button
    // breaks its call unless the registered name changes with it.
    auto button = [&](const char* name, const char* text, QWidget* parent, QBoxLayout* layout) {
        auto* b = Make<QPushButton>(QLatin1String(name), QString::fromUtf8(text), parent);
        layout->addWidget(b);
        const QString handler = QLatin1String(name) + QStringLiteral("Click");
        QObject::connect(b, &QAbstractButton::clicked, this,
                         [this, b, handler] { Guarded([&] { CallHandler(Owner(), handler, b); }); });
        return b;
    };
    button("btnHelp", "Hilfe - F1", tab, buttons);
    button("btnInfoVersion", "Versionsabfrage", tab, buttons);
    auto* lang = new QGroupBox(QStringLiteral("Übersetzung"), tab);
    auto* langColumn = new QVBoxLayout(lang);
    button("btnLangSave", "&Speichern Texte", lang, langColumn);
    button("btnLangLoad", "&Laden Texte", lang, langColumn);
    button("btnLangTranslate", "Überse&tzung", lang, langColumn);
    buttons->addWidget(lang);
    button("btn2048", "2048", tab, buttons);
    button("btnSpielP", "Spiel P", tab, buttons);
    buttons->addStretch(1);

    RegisterHandler(Owner(), QStringLiteral("CalcInfoStatistik"),
                    [this](QObject*) { Guarded([this] { CalcInfoStatistik(); }); });
    RegisterHandler(Owner(), QStringLiteral("btn2048Click"),
                    [this](QObject*) { Guarded([this] { Show2048(qobject_cast<QWidget*>(Owner())); }); });
    AddKeptWindowsStep(Owner(), [] { Free2048(); });
    RegisterHandler(Owner(), QStringLiteral("btnSpielPClick"),
                    [this](QObject*) { Guarded([this] { ShowSpielP(qobject_cast<QWidget*>(Owner())); }); });
    RegisterHandler(Owner(), QStringLiteral("lbCKvClick"), [this](QObject*) { Guarded([this] { lbCKvClick(); }); });
}

void TPageInfo::LinkClick(const QString& label) {
    const QString url = linkUrl(label);
    if (!url.isEmpty()) StartBrowser(url);
}

// Turns the general memo window into a reading window: the text is locked, and the cancel button
// and selection panel are hidden. The window lives on the stack, so these changes end with the
// call.
void TPageInfo::lbCKvClick() {
    TraceScope trace(QStringLiteral("TfrmMain.lbCKvClick"));
    auto* owner = qobject_cast<QWidget*>(Owner());
    TfrmMemoEdit f(owner);
    if (auto* l = FindAs<QLabel>(QStringLiteral("lbCKv"))) f.setWindowTitle(l->text());
    f.memo->clear();
    f.memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    f.memo->setReadOnly(true);
    f.memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The palette is a copy, so the button colour reaches the memo only through setPalette.
    QPalette p = f.memo->palette();
    p.setColor(QPalette::Base, ToQColor(clBtnFace));
    f.memo->setPalette(p);
    f.memo->setPlainText(LicenceText());
    // OK alone, in the middle; it is also the cancel button
    if (auto* box = qobject_cast<QDialogButtonBox*>(f.btnOK->parentWidget())) box->setCenterButtons(true);
    f.btnAbbruch->hide();
    if (f.panAuswahl) f.panAuswahl->hide();
    f.btnOK->setDefault(true);
    RunLicenceWindow()(f);
}

// Rebuilds the grid from scratch on each call. The last grid row is the one being filled, and a
// further row is added only after an entry that had a statement.
void TPageInfo::CalcInfoStatistik() {
    TraceScope trace(QStringLiteral("TfrmMain.CalcInfoStatistik"));
    auto* grid = FindAs<QTableWidget>(QStringLiteral("grdInfoStat"));
    if (!grid) return;
    TZConnection& conn = DB();
    // Runs before the select, so that rows it stores are already part of the result.
    EnsureStatisticsRows(conn);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=20 ORDER BY ValInt"));
    q->Open();
    q->Last();
    q->First();
    grid->clearContents();
    // The grid starts with one row, so without any settings rows a single blank line remains.
    grid->setRowCount(1);
    auto cell = [grid](int row, int col, const QString& text) {
        auto* it = grid->item(row, col);
        if (!it) grid->setItem(row, col, it = new QTableWidgetItem);
        it->setText(text);
    };
    TMainHost* host = TMainHost::instance();
    while (!q->Eof()) {
        const int row = grid->rowCount() - 1;
        cell(row, 0, q->FieldByName(QStringLiteral("ParName"))->AsString());
        // Blanked before the statement runs, so a failing one shows its caption with an empty
        // value.
        cell(row, 1, QString());
        const QString sql = StatisticsStatement(q->FieldByName(QStringLiteral("ValMemo"))->AsVariant(),
                                                q->FieldByName(QStringLiteral("ValText"))->AsVariant());
        const int position = q->FieldByName(QStringLiteral("ValInt"))->AsInteger();
        if (!sql.isEmpty()) {
            // one read-only SELECT or WITH: a stored row cannot change the database
            const StatementResult r = RunStatisticsStatement(conn, sql);
            if (r.ok) {
                cell(row, 1, StatisticsValueText(r.value));
            } else {
                // Without a main host the log line is dropped. The exception is built and traced
                // but not thrown, so one failing statement doesn't stop the entries after it.
                if (host) host->LogMsg(StatisticsErrorLine(position, sql), 0, int(clLogError));
                const Exception e(r.error);
                TraceRaise(&e, QString());
            }
        }
        q->Next();
        // An entry without a statement adds no row and is overwritten by the next one. With A, B
        // and C where only B has none, A takes row 0, B writes its name in row 1 and C replaces it
        // there, leaving two rows.
        if (!sql.isEmpty() && !q->Eof()) grid->setRowCount(grid->rowCount() + 1);
    }
}

}  // namespace vorak
