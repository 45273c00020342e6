// The page "Datenbank" of the configuration dialog: the connection fields, the test lamp,
// the database list, the creation button and the maintenance menu. The rules and the
// database work are TKonfigDbPage (config/konfig_db.h); this file makes the controls and
// hands their events over.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "config/forms/fKonfig.h"
#include "config/konfig_db.h"
#include "database/connection.h"
#include "ui/colors.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// The page's controls as TKonfigDbPage sees them; owns dbTest and the page logic.
class TKonfigDbWidgets : public QObject, public TKonfigDbControls {
public:
    // Passing f as QObject parent makes the dialog own this object and delete it with its other
    // children. page_ receives *this as its view of the controls and *conn_ as its test
    // connection, so both must outlive it.
    explicit TKonfigDbWidgets(TfrmKonfig* f)
        : QObject(f), f_(f), conn_(std::make_unique<TZConnection>(QStringLiteral("dbTest"))), page_(*this, *conn_) {
        // dbWidgets() finds this object by exactly this name; changing it here alone would turn
        // cboProtocolChange and cboISO9001Change of the dialog into no-ops.
        setObjectName(QStringLiteral("KonfigDbPage"));
    }
    // The body runs before the members are destroyed, so the connection is closed while page_ and
    // conn_ both still exist.
    ~TKonfigDbWidgets() override { conn_->Disconnect(); }

    TKonfigDbPage& Page() { return page_; }
    TZConnection* Connection() { return conn_.get(); }

    // The combo box and the label need cases of their own because the default branch knows line
    // edits and menu entries only. Any other control, such as btnTestDB, gives an empty string
    // even though it has a caption.
    QString Text(KDb c) const override {
        switch (c) {
            case KDb::cboProtocol: return f_->cboProtocol->currentText();
            case KDb::lbMsgDB: return f_->lbMsgDB->text();
            default:
                if (auto* e = qobject_cast<QLineEdit*>(widget(c))) return e->text();
                if (QAction* a = action(c)) return a->text();
                return {};
        }
    }
    void SetText(KDb c, const QString& text) override {
        if (c == KDb::lbMsgDB) {
            SetComponentCaption(f_->lbMsgDB, text);
        } else if (c == KDb::cboProtocol) {
            // The combo box is editable, so a text missing from its list is still taken over. A
            // changed text emits currentTextChanged, which CreateDbPage routes back to the page
            // logic.
            f_->cboProtocol->setCurrentText(text);
        } else if (auto* e = qobject_cast<QLineEdit*>(widget(c))) {
            // A text that differs from the old one emits textChanged, so edDatabaseChange of the
            // page logic runs inside this call, just as if the user had typed.
            e->setText(text);
        }
    }
    // isEnabled also takes the parents into account: a field on a disabled page reports false
    // whatever its own setting. Identifiers with neither widget nor action count as disabled.
    bool Enabled(KDb c) const override {
        if (QWidget* w = widget(c)) return w->isEnabled();
        if (QAction* a = action(c)) return a->isEnabled();
        return false;
    }
    void SetEnabled(KDb c, bool on) override {
        if (QWidget* w = widget(c)) w->setEnabled(on);
    }
    bool Visible(KDb c) const override {
        // tabGlobal is answered before the general lookup because widget() knows it too, and the
        // question here is whether its tab is offered, not the state of the page widget.
        if (c == KDb::tabGlobal) return f_->tabGlobal && f_->tabGlobal->TabVisible();
        // isHidden looks at the control's own setting only. isVisible would give false for each
        // control as long as the dialog or the page around it is not shown, and rules asked during
        // loading would go wrong.
        if (QWidget* w = widget(c)) return !w->isHidden();
        if (QAction* a = action(c)) return a->isVisible();
        return false;
    }
    void SetVisible(KDb c, bool on) override {
        if (QWidget* w = widget(c)) w->setVisible(on);
        if (QAction* a = action(c)) a->setVisible(on);
    }
    // The colour is read back from the dynamic property that SetColor stores, not from the
    // palette, since the palette of an uncoloured control holds theme colours that say nothing
    // about clDefault.
    TColor Color(KDb c) const override {
        const QWidget* w = widget(c);
        return w && w->property("vorakColor").isValid() ? TColor(w->property("vorakColor").toUInt()) : clDefault;
    }
    void SetColor(KDb c, TColor colour) override {
        QWidget* w = widget(c);
        if (!w) return;
        // Setting an invalid QVariant removes the property, which is how Color() comes to report
        // clDefault again.
        w->setProperty("vorakColor", colour == clDefault ? QVariant() : QVariant(uint(colour)));
        // Starting from the parent's palette drops a colour set earlier; starting from the
        // control's own would keep it when clDefault is asked for.
        QPalette p = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette();
        // Line edits paint their background with Base, while the lamp is a plain frame filled with
        // Window.
        const QPalette::ColorRole role = c == KDb::shTest ? QPalette::Window : QPalette::Base;
        // The lamp at rest takes the button colour. With clDefault this stays, as the next step is
        // skipped; with a real colour the next step overwrites it.
        if (c == KDb::shTest) p.setColor(role, p.color(QPalette::Button));
        if (colour != clDefault) p.setColor(role, ToQColor(colour));
        w->setPalette(p);
    }
    QString Hint(KDb c) const override {
        const QWidget* w = widget(c);
        return w ? w->toolTip() : QString();
    }
    void SetHint(KDb c, const QString& hint) override {
        if (QWidget* w = widget(c)) w->setToolTip(hint);
    }
    int ItemIndex(KDb c) const override {
        // cboISO9001 belongs to another page and may be absent, which counts as index 0. An
        // existing combo box with nothing selected gives -1.
        if (c == KDb::cboISO9001) return f_->cboISO9001 ? f_->cboISO9001->currentIndex() : 0;
        return 0;
    }
    int Left(KDb c) const override {
        const QWidget* w = widget(c);
        return w ? w->x() : 0;
    }
    int Width(KDb c) const override {
        const QWidget* w = widget(c);
        return w ? w->width() : 0;
    }
    // Moving works for controls without a layout, such as those in panDBButtons; a layout would
    // put the control back at its next pass. The position is relative to the parent, as in Left().
    void SetLeft(KDb c, int left) override {
        if (QWidget* w = widget(c)) w->move(left, w->y());
    }
    void Focus(KDb c) override {
        QWidget* w = widget(c);
        if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) w->setFocus();
    }
    // repaint draws at once instead of waiting for the event loop, so lamp and message are up to
    // date even if the caller goes straight on with blocking database work.
    void Repaint() override {
        f_->shTest->repaint();
        f_->lbMsgDB->repaint();
    }
    // Qt keeps override cursors on a stack, so each call with true needs exactly one with false,
    // also when the work in between fails.
    void SetWaitCursor(bool on) override {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    std::optional<QString> PickDatabaseFile(const QString& startDir, const QString& file) override {
        f_->oDB->InitialDir = startDir;
        f_->oDB->FileName = file;
        // A cancelled dialog gives nullopt, which the caller can tell apart from a chosen name.
        if (!f_->oDB->Execute(f_)) return std::nullopt;
        return f_->oDB->FileName;
    }
    void ShowDatabaseList(const QStringList& names) override {
        f_->pop->clear();
        for (const QString& name : names) {
            QString caption = name;
            // A single ampersand would mark a shortcut letter and vanish from the entry: the name
            // "R&D" becomes the caption "R&&D" and is displayed as R&D. Only the copy is altered;
            // name itself goes into the action's data.
            QAction* a = f_->pop->addAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
            a->setData(name);
            // The name comes from the data, not from the caption with its doubled ampersands. The
            // choice arrives after this method has returned, because popup does not wait.
            connect(a, &QAction::triggered, this, [this, a] { page_.mnDB(a->data().toString()); });
        }
        if (!names.isEmpty()) f_->pop->popup(bottomLeft(f_->spDatabaseOpen));
    }
    // Opening the menu emits aboutToShow first, so popDBFctPopup of the page logic can adjust the
    // entries before they appear.
    void ShowMaintenanceMenu() override { f_->popDBFct->popup(bottomLeft(f_->spDatabaseFct)); }

    // The entries stay null until CreateDbPage fills them through its table; until then action()
    // gives null and the accessors pass over them.
    QAction* mnCheck = nullptr;
    QAction* mnCheckFoto = nullptr;
    QAction* mnForeignKey = nullptr;
    QAction* mnVaccuumDB = nullptr;
    QAction* mnMyDesigner = nullptr;
    QAction* mnMsSQLFeld = nullptr;

private:
    static QPoint bottomLeft(QWidget* button) { return button->mapToGlobal(QPoint(0, button->height())); }
    // Widgets and menu entries are disjoint: no identifier is known to both widget() and action(),
    // so accessors that try both act on one at most. The pointers are read from the dialog at each
    // call, and null means not created or not a widget.
    QWidget* widget(KDb c) const {
        switch (c) {
            case KDb::cboProtocol: return f_->cboProtocol;
            case KDb::edHost: return f_->edHost;
            case KDb::edPort: return f_->edPort;
            case KDb::edDatabase: return f_->edDatabase;
            case KDb::spDatabaseOpen: return f_->spDatabaseOpen;
            case KDb::edUser: return f_->edUser;
            case KDb::edPasswort: return f_->edPasswort;
            case KDb::btnTestDB: return f_->btnTestDB;
            case KDb::shTest: return f_->shTest;
            case KDb::btnErzeugeDB: return f_->btnErzeugeDB;
            case KDb::spDatabaseFct: return f_->spDatabaseFct;
            case KDb::lbMsgDB: return f_->lbMsgDB;
            case KDb::cboISO9001: return f_->cboISO9001;
            case KDb::tabGlobal: return f_->tabGlobal;
            default: return nullptr;
        }
    }
    QAction* action(KDb c) const {
        switch (c) {
            case KDb::mnCheck: return mnCheck;
            case KDb::mnCheckFoto: return mnCheckFoto;
            case KDb::mnForeignKey: return mnForeignKey;
            case KDb::mnVaccuumDB: return mnVaccuumDB;
            case KDb::mnMyDesigner: return mnMyDesigner;
            case KDb::mnMsSQLFeld: return mnMsSQLFeld;
            default: return nullptr;
        }
    }

    TfrmKonfig* f_;
    // Must stay declared before page_: members are built in this order and destroyed in reverse,
    // so the connection exists for the whole life of the logic that refers to it.
    std::unique_ptr<TZConnection> conn_;
    TKonfigDbPage page_;
};

// Gives null until CreateDbPage has run. The class has no Q_OBJECT of its own, so the name decides
// the match and must be unique among the dialog's direct children.
TKonfigDbWidgets* dbWidgets(const TfrmKonfig* f) { return f->findChild<TKonfigDbWidgets*>(QStringLiteral("KonfigDbPage"), Qt::FindDirectChildrenOnly); }

// The parent goes last to suit Qt constructors such as QLabel(text, parent), and it owns the new
// control. The object name matters beyond styling, as HeldPassword looks its field up by name.
template <class T, class... A>
T* make(QWidget* parent, const char* name, A&&... a) {
    auto* w = new T(std::forward<A>(a)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

// Works in a fixed order: controls, dialogs and menus first, then the object joining them to the
// page logic, and the signals last, so that filling in initial values triggers no handler.
// tabDatbase must already exist.
void TfrmKonfig::CreateDbPage() {
    auto* page = tabDatbase;
    // labels in the first column, fields in the second (FormNeuberechnung widens the first)
    auto* g = new QGridLayout(page);
    const char* const labels[][2] = {{"lbProtocol", "Protokoll"}, {"lbHost", "Host"}, {"lbPort", "Port"},
                                      {"lbDatabase", "Datenbank"}, {"lbUser", "User"}, {"lbPasswort", "Passwort"}};
    for (int i = 0; i < 6; ++i) g->addWidget(make<QLabel>(page, labels[i][0], QString::fromUtf8(labels[i][1])), i, 0);
    cboProtocol = make<QComboBox>(page, "cboProtocol");
    cboProtocol->setEditable(true);
    cboProtocol->setMaxVisibleItems(10);
    cboProtocol->setMinimumWidth(220);
    g->addWidget(cboProtocol, 0, 1, Qt::AlignLeft);
    edHost = make<QLineEdit>(page, "edHost");
    g->addWidget(edHost, 1, 1);
    edPort = make<QLineEdit>(page, "edPort");
    edPort->setMaximumWidth(80);
    g->addWidget(edPort, 2, 1, Qt::AlignLeft);
    auto* dbRow = new QHBoxLayout;
    edDatabase = make<QLineEdit>(page, "edDatabase");
    spDatabaseOpen = make<TSpeedButton>(page, "spDatabaseOpen");
    spDatabaseOpen->setText(QStringLiteral("..."));
    dbRow->addWidget(edDatabase, 1);
    dbRow->addWidget(spDatabaseOpen);
    g->addLayout(dbRow, 3, 1);
    edUser = make<QLineEdit>(page, "edUser");
    g->addWidget(edUser, 4, 1);
    edPasswort = make<QLineEdit>(page, "edPasswort");
    edPasswort->setEchoMode(QLineEdit::Password);
    g->addWidget(edPasswort, 5, 1);

    // the button row is placed by hand: spDatabaseFct follows btnErzeugeDB when that shows
    auto* buttons = make<QWidget>(page, "panDBButtons");
    // Without a layout the row has no height of its own; 32 holds the tallest child, which ends at
    // 3 + 26 = 29.
    buttons->setFixedHeight(32);
    g->addWidget(buttons, 6, 0, 1, 2);
    btnTestDB = make<QPushButton>(buttons, "btnTestDB", QStringLiteral("Teste Verbindung"));
    btnTestDB->setGeometry(0, 3, 140, 26);
    shTest = make<QFrame>(buttons, "shTest");
    shTest->setFrameShape(QFrame::Box);
    // Needed for the lamp: without it the frame would not fill itself with the Window colour that
    // SetColor chooses.
    shTest->setAutoFillBackground(true);
    shTest->setGeometry(148, 4, 24, 24);
    btnErzeugeDB = make<QPushButton>(buttons, "btnErzeugeDB", QStringLiteral("Erzeuge neue Datenbank"));
    btnErzeugeDB->setGeometry(184, 3, 190, 26);
    spDatabaseFct = make<TSpeedButton>(buttons, "spDatabaseFct");
    spDatabaseFct->setText(QStringLiteral("..."));
    // Starts 8 pixels right of btnErzeugeDB: 184 + 190 + 8 = 382.
    spDatabaseFct->setGeometry(btnErzeugeDB->x() + btnErzeugeDB->width() + 8, 4, 24, 24);
    lbMsgDB = make<QLabel>(page, "lbMsgDB", QStringLiteral("..."));
    lbMsgDB->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbMsgDB->setMinimumHeight(40);
    lbMsgDB->clear();
    g->addWidget(lbMsgDB, 7, 0, 1, 2);
    // The empty row 8 takes the spare height, which keeps the fields together at the top.
    g->setRowStretch(8, 1);

    oDB = new TOpenDialog(this);
    oDB->setObjectName(QStringLiteral("oDB"));
    oDB->Title = QStringLiteral("Datenbankdatei öffnen");
    oDB->DefaultExt = QStringLiteral(".sq3");
    oDB->FileName = QStringLiteral("Vorak.sq3");
    oDB->Filter = QStringLiteral("Database (*.sq3)|*.sq3");
    pop = new TPopupMenu(this);
    pop->setObjectName(QStringLiteral("pop"));
    popDBFct = new TPopupMenu(this);
    popDBFct->setObjectName(QStringLiteral("popDBFct"));

    auto* w = new TKonfigDbWidgets(this);
    // Borrowed pointer: the connection belongs to w and ends with it.
    dbTest = w->Connection();
    TKonfigDbPage& logic = w->Page();
    logic.MainWindow = MainWindowExists();
    w->SetColor(KDb::shTest, clDefault);

    struct Entry {
        const char* name;
        const char* caption;
        // Pointer to the member that will hold the action, so one loop can fill all the fields
        // action() reads.
        QAction* TKonfigDbWidgets::*slot;
        void (TKonfigDbPage::*handler)();
    };
    const Entry entries[] = {
        {"mnCheck", "Prüfe Datenintegrität", &TKonfigDbWidgets::mnCheck, &TKonfigDbPage::mnCheckClick},
        {"mnCheckFoto", "Prüfe nicht verwendete Bilder", &TKonfigDbWidgets::mnCheckFoto, &TKonfigDbPage::mnCheckFotoClick},
        {"mnForeignKey", "Erzeuge Foreign Key's", &TKonfigDbWidgets::mnForeignKey, &TKonfigDbPage::mnForeignKeyClick},
        {"mnVaccuumDB", "Datenbank verkleinern (VACUUM)", &TKonfigDbWidgets::mnVaccuumDB, &TKonfigDbPage::mnVaccuumDBClick},
        {"mnMyDesigner", "phpMyAdmin Designer", &TKonfigDbWidgets::mnMyDesigner, &TKonfigDbPage::mnMyDesignerClick},
        {"mnMsSQLFeld", "MsSQL Felder überprüfen", &TKonfigDbWidgets::mnMsSQLFeld, &TKonfigDbPage::mnMsSQLFeldClick},
    };
    for (const Entry& e : entries) {
        QAction* a = popDBFct->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QLatin1String(e.name));
        w->*e.slot = a;
        // Copied because the table is local and gone when the entry is clicked. Capturing logic by
        // reference holds, since it lives inside w and w as context object ends the connection
        // with itself.
        const auto handler = e.handler;
        connect(a, &QAction::triggered, w, [&logic, handler] { (logic.*handler)(); });
    }
    connect(popDBFct, &QMenu::aboutToShow, w, [&logic] { logic.popDBFctPopup(); });

    connect(cboProtocol, &QComboBox::currentTextChanged, w, [this] { cboProtocolChange(); });
    // The combo box is made with another page; if it does not exist by now, its rule is simply not
    // connected.
    if (cboISO9001) connect(cboISO9001, &QComboBox::currentIndexChanged, w, [this] { cboISO9001Change(); });
    for (QLineEdit* e : {edHost, edPort, edDatabase, edUser, edPasswort})
        connect(e, &QLineEdit::textChanged, w, [&logic] { logic.edDatabaseChange(); });
    connect(spDatabaseOpen, &QToolButton::clicked, w, [&logic] { logic.spDatabaseOpenClick(); });
    connect(spDatabaseFct, &QToolButton::clicked, w, [&logic] { logic.spDatabaseFctClick(); });
    connect(btnTestDB, &QPushButton::clicked, w, [&logic] { logic.btnTestDBClick(); });
    connect(btnErzeugeDB, &QPushButton::clicked, w, [&logic] { logic.btnErzeugeDBClick(); });
}

void TfrmKonfig::cboProtocolChange() {
    if (TKonfigDbWidgets* w = dbWidgets(this)) w->Page().cboProtocolChange();
}

void TfrmKonfig::cboISO9001Change() {
    if (TKonfigDbWidgets* w = dbWidgets(this)) w->Page().cboISO9001Change();
}

}  // namespace vorak
