// The storage sub-page of the parts page and the symbol library combos of the variant
// sub-page: the library fillers called by name ("FillcboBLagerLib"), the symbol list on
// drop-down ("cboBLagerLibRefDropDown"), the panel that follows the current stock row
// (dsBKisteDataChange) with the box and storage-number combos writing into the row, and the
// LED button of the stock row.
#include "parts/forms/storagepanel_form.h"

#include <QApplication>
#include <QPointer>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "parts/ledline.h"
#include "parts/libraries.h"
#include "parts/partspage.h"
#include "parts/storagepanel.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The symbol combo: an editable data-aware combo that asks for its items when it drops
// down; in the simple style (no symbol index) it has no list.
class TSymbolCombo : public TDBComboBox {
public:
    using TDBComboBox::TDBComboBox;
    // Set by FillcboBLagerLib whenever it runs, according to whether a symbol index exists at that
    // time.
    bool simple = false;
    std::function<void()> onDropDown;
    void showPopup() override {
        if (simple) return;
        // The callback fills the items before the base class opens the list, so the popup shows
        // the new symbols and not those of the previous library.
        if (onDropDown) onDropDown();
        TDBComboBox::showPopup();
    }
};

// Arrow keys without Shift, Ctrl or Alt do nothing while the combo's dataset browses.
class TArrowKeyGuard : public QObject {
public:
    // The dataset comes from a function asked at each key press, so one that appears later is
    // still found. A nullptr from it counts as not browsing.
    TArrowKeyGuard(QObject* parent, std::function<TDataSet*()> dataset) : QObject(parent), dataset_(std::move(dataset)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        // ArrowKeySwallowed expects Windows virtual key codes, which are 37 to 40 for left, up,
        // right and down. Other keys leave by the default branch and reach the combo.
        int vk = 0;
        switch (k->key()) {
            case Qt::Key_Left: vk = 37; break;
            case Qt::Key_Up: vk = 38; break;
            case Qt::Key_Right: vk = 39; break;
            case Qt::Key_Down: vk = 40; break;
            default: return false;
        }
        TDataSet* ds = dataset_ ? dataset_() : nullptr;
        const Qt::KeyboardModifiers m = k->modifiers();
        // A true result eats the key. Otherwise an arrow pressed while browsing could change the
        // combo's choice and so the record.
        return ArrowKeySwallowed(vk, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier,
                                 ds && ds->State() == TDataSetState::Browse);
    }

private:
    std::function<TDataSet*()> dataset_;
};

// Runs a routine before the combo's list opens: a click on the combo, F4 or Alt+Up/Down.
class TDropDownHook : public QObject {
public:
    TDropDownHook(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
    // The result is that of the base class, so the event goes on to the combo, which opens its
    // list after fn_ has run. Whatever fn_ fills or selects is therefore already in the list when
    // it appears.
    bool eventFilter(QObject* o, QEvent* e) override {
        bool opens = false;
        if (e->type() == QEvent::MouseButtonPress)
            opens = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            opens = k->key() == Qt::Key_F4 ||
                    ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && (k->modifiers() & Qt::AltModifier));
        }
        if (opens && fn_) fn_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> fn_;
};

// Watches the combo and, if it is editable, its line edit too, so a key press delivered to either
// is checked. A combo must be made editable before this call, because until then it has no line
// edit; build() keeps that order.
void Guard(QObject* combo, TArrowKeyGuard* guard) {
    if (!combo) return;
    combo->installEventFilter(guard);
    if (auto* c = qobject_cast<QComboBox*>(combo); c && c->lineEdit()) c->lineEdit()->installEventFilter(guard);
}

// Runs the statement given as lines and returns its first column in query order. Empty texts are
// dropped because the callers put their own empty item at the top, and a second blank entry would
// follow otherwise.
QStringList DistinctValues(const QStringList& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    q->SQL().SetText(sql.join(QLatin1Char('\n')));
    q->Open();
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString v = q->Fields(0)->AsString();
        if (!v.isEmpty()) out << v;
    }
    return out;
}

// The window's picture strip shown in a panel (nullptr when the panel has none).
TBildList* HostedStrip(const QObject* host) {
    // The property carries a bare void pointer. It has to be cast to TBildStrip first and only
    // then to the TBildList base, since a direct cast to the base would skip any address
    // adjustment between the two.
    void* p = host ? host->property("BildList").value<void*>() : nullptr;
    return p ? static_cast<TBildList*>(static_cast<TBildStrip*>(p)) : nullptr;
}

// Without a main window instance the answer is false, so callers that must not write while the
// window goes down need their own test for the instance.
bool readOnlyMode() {
    const TMainHost* main = TMainHost::instance();
    return main && main->ReadOnlyMode();
}

void logMsg(const QString& text, int kind, TColor colour) {
    if (TMainHost* main = TMainHost::instance()) main->LogMsg(text, kind, int(colour));
}

// Handler errors are logged; none crosses the event loop, a silent abort stays silent.
void Guarded(const std::function<void()>& fn) {
    RunGuarded(fn, [](const std::exception& e) { WriteLog(QStringLiteral("E: ") + ExceptionMessage(e), 0, clLogError); });
}

// Gives 0 for a closed dataset, a missing field and NULL. An empty dataset is still read while it
// is being edited, because the row just being inserted may be its only one.
qint64 IdOf(const TDataSet& ds, const char* field) {
    if (!ds.Active() || (ds.IsEmpty() && !Editing(ds))) return 0;
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Follows the same rule as IdOf. NULL and an empty text both come back as an empty string, so a
// comparison with the result treats them as equal, and clearing an already NULL field causes no
// write.
QString TextOf(const TDataSet& ds, const char* field) {
    if (!ds.Active() || (ds.IsEmpty() && !Editing(ds))) return QString();
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Writes a field of the current row from code: edit state first, the field unlocked for
// this one write.
void WriteField(TDataSet& ds, const QString& name, const QVariant& value) {
    // The edit state comes first because a field can be set only in a row that is being edited or
    // inserted.
    if (!Editing(ds)) ds.Edit();
    TField* f = ds.FieldByName(name);
    // The earlier lock is put back after the write, so a field locked against typing stays locked
    // for the user.
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    // An invalid or null value is how callers ask for NULL; it clears the field instead of storing
    // an empty text or a zero.
    if (value.isValid() && !value.isNull())
        f->SetAsVariant(value);
    else
        f->Clear();
    f->SetReadOnly(ro);
}

// The state of the storage sub-page between data changes.
class TStoragePanel : public QObject {
public:
    // The form is the parent and deletes the panel with itself. The page is kept by reference and
    // must outlive it. libs is a function asked at each use, and nullptr from it means that there
    // is no symbol index.
    TStoragePanel(QWidget* frm, TPartsPage& page, std::function<TLibs*()> libs)
        : QObject(frm), frm_(frm), L(page), libs_(std::move(libs)) {}
    // Fillcbo("kiste", ...) of the boxes page: the box choices with their IDs
    std::function<void(QComboBox*)> fillKiste;
    // Fillcbo("adr", ...): the address choices with their IDs
    std::function<void(QComboBox*)> fillAdr;
    // the default information text of variants (setting 31)
    std::function<QString()> variantInfo;

    // Controls are looked up by name at each use and not kept as pointers. nullptr, for a control
    // that is missing or of another type, is an expected answer that has to be tested before use.
    template <class T>
    T* find(const char* name) const {
        return FindComponentAs<T>(frm_, QLatin1String(name));
    }
    void enable(const char* name, bool on) const {
        if (auto* w = find<QWidget>(name)) w->setEnabled(on);
    }

    void build();
    void FillcboBLagerLib();
    void cboBLagerLibRefDropDown();
    void dsBKisteDataChange();
    void dsBVariDataChange();
    void dsBVTypDataChange();
    void cboKisteChange(QComboBox* sender);
    void cboLagerNrCloseUp();
    void cboBLagerLibChange();
    void cboBLagerLibDropDown();
    void cboBauteilLibChange();
    void qBVariLibrarySetText(TField& field, const QString& text);
    // the foreign-key combos of the variant and of the supplier offer
    void cboAdrChange(QObject* sender);
    void cboAdrLGChange(QObject* sender);
    void cboCaseChange(QObject* sender);
    void FillAddressCombos();
    void RefillAddressCombo(QComboBox* c);

private:
    // A place the page left for a combo in its detail panel (a layout of that name), or nullptr.
    QBoxLayout* Slot(const char* name) const;
    // The combo of the page takes over the choice of a copy (an in-grid editor) and gives
    // the chosen item's object.
    qint64 TakeOverChoice(const char* name, QObject* sender, QString* text);
    QWidget* frm_;
    TPartsPage& L;
    std::function<TLibs*()> libs_;
    // It starts at 0, the value of a row without a box, so such a row causes no query at first.
    // Going from box 12 to a row without a box does run one, since 0 differs from 12.
    qint64 lagerNrBox_ = 0;  // the box whose storage numbers cboLagerNr holds
    // -1 means that the strip shows no row. An ID of 0 belongs to a row not saved yet and is not
    // trusted to identify one, see dsBKisteDataChange.
    qint64 stripRow_ = -1;   // the stock row whose pictures the strip shows
    // True while dsBKisteDataChange runs; a nested call then returns at once.
    bool inChange_ = false;
};

// Searches the form's whole object tree by object name. Callers test for nullptr and fall back to
// the parent of a neighbouring control when the page offers no such place.
QBoxLayout* TStoragePanel::Slot(const char* name) const {
    return frm_ ? frm_->findChild<QBoxLayout*>(QLatin1String(name)) : nullptr;
}

// Makes the missing controls, moves the combos into the places of the page and hooks the datasets'
// events. It must run once only: each event handler keeps and calls its predecessor, so a second
// run would make the panel react twice to each change. The combos it moves have to be registered
// on the form before.
void TStoragePanel::build() {
    // the marker of a related variant's stock row, shown only on such a row
    if (!find<QWidget>("spBKVerwandt")) {
        // Made as a child of the form and hidden; it moves beside the condition combo further down
        // when the detail panel has its slots. dsBKisteDataChange later decides on its visibility.
        auto* marker = MakeComponent<TSpeedButton>(frm_, QStringLiteral("spBKVerwandt"), frm_);
        marker->setText(QStringLiteral("Verwandt"));
        marker->setToolTip(QStringLiteral("Lagerplatz einer verwandten Variante"));
        marker->setToolButtonStyle(Qt::ToolButtonTextOnly);
        marker->hide();
    }
    // the variant's library and symbol
    auto* lib = find<QComboBox>("cboBLagerLib");
    // Created without a parent. Either the slot layout or the fallback branch below gives it one
    // within this same call; a widget left without a parent would open as a window of its own.
    auto* ref = new TSymbolCombo();
    ref->setObjectName(QStringLiteral("cboBLagerLibRef"));
    RegisterComponent(frm_, ref);
    ref->SetDataSource(&L.dsBVari);
    ref->SetDataField(QStringLiteral("LibraryRef"));
    ref->setMinimumWidth(160);
    // Goes through the handler registered by name, so other callers of that name and the combo
    // share one path. WireStoragePage registers it after build(), which is early enough because
    // nothing drops down before.
    ref->onDropDown = [this, ref] { Guarded([&] { CallHandler(frm_, QStringLiteral("cboBLagerLibRefDropDown"), ref); }); };
    // the variant's pin-out: free text over the pin-outs of all variants
    auto* pinout = new TDBComboBox();
    pinout->setObjectName(QStringLiteral("cboBVariPinout"));
    RegisterComponent(frm_, pinout);
    pinout->SetDataSource(&L.dsBVari);
    pinout->SetDataField(QStringLiteral("Pinout"));
    pinout->setMinimumWidth(100);
    if (lib) {
        // Must precede the connection to lineEdit() below, which is nullptr as long as the combo
        // is not editable.
        lib->setEditable(true);
        lib->setMinimumWidth(160);
        // A choice from the list arrives as textActivated, typed text as editingFinished. One
        // input can raise both; the second finds the field already equal to the text and returns
        // without writing.
        connect(lib, &QComboBox::textActivated, this, [this] { Guarded([this] { cboBLagerLibChange(); }); });
        connect(lib->lineEdit(), &QLineEdit::editingFinished, this, [this] { Guarded([this] { cboBLagerLibChange(); }); });
        // Lets cboBLagerLibDropDown preselect the type's library before the list opens.
        lib->installEventFilter(new TDropDownHook(this, [this, lib] {
            Guarded([&] { CallHandler(frm_, QStringLiteral("cboBLagerLibDropDown"), lib); });
        }));
    }
    // the part's library
    if (auto* c = find<QComboBox>("cboBauteilLib")) {
        c->setEditable(true);
        c->setMinimumWidth(160);
        connect(c, &QComboBox::textActivated, this, [this] { Guarded([this] { cboBauteilLibChange(); }); });
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this] { Guarded([this] { cboBauteilLibChange(); }); });
        if (QBoxLayout* slot = Slot("slotBauteilLib")) slot->addWidget(c);
        // The handler already set is kept and called first, so the page's own reaction to a data
        // change goes on working.
        auto prev = L.dsBauteil.OnDataChange;
        L.dsBauteil.OnDataChange = [this, c, prev](TDataSource& src, TField* f) {
            if (prev) prev(src, f);
            // Showing a record must not look like a choice made by the user.
            const QSignalBlocker block(c);
            const QString library = TextOf(L.qBauteil, "Library");
            // A library that is not in the list gives index -1, which empties the edit. The text
            // is therefore set afterwards, and a library typed earlier but not yet listed is still
            // shown.
            c->setCurrentIndex(c->findText(library));
            c->setEditText(library);
        };
    }
    // the variant's package and manufacturer, the offer's supplier
    const std::pair<const char*, const char*> keyCombos[] = {
        {"cboCase", "cboCaseChange"}, {"cboAdrLG", "cboAdrLGChange"}, {"cboAdr", "cboAdrChange"}};
    // The three combos share one wiring: a choice calls the handler of the paired name with the
    // combo as sender. The lambda keeps that name as a QLatin1String, which only points at the
    // characters, so the table must hold string literals.
    for (const auto& [name, handler] : keyCombos)
        if (auto* c = find<QComboBox>(name)) {
            c->setMinimumWidth(140);
            connect(c, &QComboBox::activated, this,
                    [this, c, h = QLatin1String(handler)] { Guarded([&] { CallHandler(frm_, h, c); }); });
            // Only the two address combos are refilled on drop-down; the items of cboCase are
            // packages and do not come from fillAdr.
            if (QLatin1String(name) != QLatin1String("cboCase"))
                c->installEventFilter(new TDropDownHook(this, [this, c] { Guarded([&] { RefillAddressCombo(c); }); }));
        }
    if (QBoxLayout* slot = Slot("slotBLiefAdr"))
        if (auto* c = find<QComboBox>("cboAdr")) slot->insertWidget(0, c);
    // The three places are taken together or not at all. If one is missing, the combos stay where
    // they are and the new controls join the library combo's parent in the else branch.
    if (QBoxLayout* cs = Slot("slotBVariCase"); cs && Slot("slotBVariHersteller") && Slot("slotBVariLib")) {
        if (auto* c = find<QComboBox>("cboCase")) cs->insertWidget(0, c);
        if (auto* c = find<QComboBox>("cboAdrLG")) Slot("slotBVariHersteller")->insertWidget(0, c);
        QBoxLayout* ls = Slot("slotBVariLib");
        if (lib) ls->addWidget(lib);
        ls->addWidget(new QLabel(QStringLiteral("Symbol:")));
        ls->addWidget(ref);
        ls->addWidget(new QLabel(QStringLiteral("Pinout:")));
        ls->addWidget(pinout);
        ls->addStretch(1);
    } else {
        ref->setParent(lib ? lib->parentWidget() : frm_);
        pinout->setParent(lib ? lib->parentWidget() : frm_);
    }

    // the stock row's detail panel
    auto* haltbar = new TDBEdit();
    haltbar->setObjectName(QStringLiteral("dbedHaltbar"));
    RegisterComponent(frm_, haltbar);
    haltbar->SetDataSource(&L.dsBKiste);
    haltbar->SetDataField(QStringLiteral("Haltbar"));
    haltbar->setMaximumWidth(110);
    auto* restCaption = new QLabel(QStringLiteral("Restdauer:"));
    restCaption->setObjectName(QStringLiteral("lbBKHaltbarRest"));
    RegisterComponent(frm_, restCaption);
    auto* rest = new QLabel();
    rest->setObjectName(QStringLiteral("lbMHDRest"));
    RegisterComponent(frm_, rest);
    auto* kiste = find<QComboBox>("cboKiste");
    auto* lagerNr = find<QComboBox>("cboLagerNr");
    auto* bware = find<QComboBox>("cboBKisteBWare");
    if (lagerNr) {
        lagerNr->setEditable(true);
        connect(lagerNr, &QComboBox::textActivated, this, [this] { Guarded([this] { cboLagerNrCloseUp(); }); });
    }
    if (kiste)
        connect(kiste, &QComboBox::activated, this, [this, kiste] { Guarded([this, kiste] { cboKisteChange(kiste); }); });
    if (bware)
        connect(bware, &QComboBox::activated, this, [this](int index) {
            Guarded([&] {
                // Tested before a row can be appended below, so a closed or locked list and the
                // read-only mode gain no stock row from a mere choice.
                if (!L.qBKisteQ.Active() || L.qBKisteQ.ReadOnly() || readOnlyMode()) return;
                // an empty list gets its stock row first
                if (L.qBKisteQ.IsEmpty() && !Editing(L.qBKisteQ) &&
                    !CallHandler(frm_, QStringLiteral("spNewClick"), find<QObject>("grdBKiste")))
                    L.qBKisteQ.Append();
                // Item 0 stands for NULL and any other index is stored as the grade itself. With
                // NULL stored, choosing item 0 writes nothing and item 2 writes 2; with 2 stored,
                // item 2 writes nothing and item 0 writes NULL. Choosing the same grade again thus
                // does not put the row into edit state.
                const QVariant now = L.qBKisteQ.FieldByName(QStringLiteral("BWare"))->AsVariant();
                const QVariant want = index > 0 ? QVariant(index) : QVariant();
                if (now.isNull() != want.isNull() || (!now.isNull() && now.toInt() != index))
                    WriteField(L.qBKisteQ, QStringLiteral("BWare"), want);
            });
        });
    // As with the variant's places, all four must exist before one is used. Otherwise the new
    // controls only get a parent, that of the box combo or the form.
    if (Slot("slotBKKiste") && Slot("slotBKLagerNr") && Slot("slotBKHaltbar") && Slot("slotBKZustand")) {
        if (kiste) Slot("slotBKKiste")->insertWidget(0, kiste);
        if (lagerNr) Slot("slotBKLagerNr")->insertWidget(0, lagerNr);
        QBoxLayout* h = Slot("slotBKHaltbar");
        h->insertWidget(0, haltbar);
        auto* restBox = new QHBoxLayout;
        restBox->setSpacing(5);  // lbMHDRest 5 px right of the caption's end
        restBox->addWidget(restCaption);
        restBox->addWidget(rest);
        h->addLayout(restBox);
        h->addStretch(1);
        QBoxLayout* z = Slot("slotBKZustand");
        if (bware) z->addWidget(bware);
        if (QWidget* v = find<QWidget>("spBKVerwandt")) z->addWidget(v);
        z->addStretch(1);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{haltbar, restCaption, rest}) w->setParent(kiste ? kiste->parentWidget() : frm_);
    }

    // One guard serves all combos of a dataset. The guards come at the end of build() because the
    // combos must already be editable for their line edits to be watched too.
    auto* qbkiste = new TArrowKeyGuard(this, [this] { return &L.qBKisteQ; });
    for (const char* n : {"cboKiste", "cboLagerNr", "cboBKisteBWare"}) Guard(find<QObject>(n), qbkiste);
    auto* qbvari = new TArrowKeyGuard(this, [this] { return &L.qBVari; });
    for (const char* n : {"cboBLagerLib", "cboBLagerLibRef", "cboCase", "cboAdrLG", "cboBVariPinout"}) Guard(find<QObject>(n), qbvari);
    Guard(find<QObject>("cboAdr"), new TArrowKeyGuard(this, [this] { return L.qBAdr(); }));
    Guard(find<QObject>("cboBauteilLib"), new TArrowKeyGuard(this, [this] { return &L.qBauteil; }));
    // This dataset does not belong to the page object and is looked up by name at each key press.
    // As long as it does not exist, the guard sees no browsing dataset.
    Guard(find<QObject>("cboKisteLagerort"), new TArrowKeyGuard(this, [this] { return dynamic_cast<TDataSet*>(FindComponent(frm_, QStringLiteral("qKiste"))); }));

    auto prevKiste = L.dsBKiste.OnDataChange;
    L.dsBKiste.OnDataChange = [this, prevKiste](TDataSource& s, TField* f) {
        // The earlier handler goes first, so the enabling and locking done by the panel is applied
        // last.
        if (prevKiste) prevKiste(s, f);
        dsBKisteDataChange();
    };
    // the hints follow the type record when it opens or moves
    for (auto* event : {&L.Data.qBVTyp.AfterOpen, &L.Data.qBVTyp.AfterScroll})
        *event = [this, prev = *event](TDataSet& ds) {
            if (prev) prev(ds);
            Guarded([this] { dsBVTypDataChange(); });
        };
    // the address choices are there before the records select in them
    // a new library keeps the symbol only when that library has it
    L.qBVari.AfterOpen = [this, prev = L.qBVari.AfterOpen](TDataSet& ds) {
        if (prev) prev(ds);
        // Hooked after each opening, when the fields can be found by name. From then on a SetText
        // on Library passes through qBVariLibrarySetText, which also looks after the symbol.
        if (TField* f = ds.FindField(QStringLiteral("Library")))
            f->OnSetText = [this](TField& field, const QString& text) { qBVariLibrarySetText(field, text); };
    };
    auto prevVari = L.dsBVari.OnDataChange;
    L.dsBVari.OnDataChange = [this, prevVari](TDataSource& s, TField* f) {
        FillAddressCombos();
        if (prevVari) prevVari(s, f);
        dsBVariDataChange();
    };
    auto prevAdr = L.dsBAdr.OnDataChange;
    L.dsBAdr.OnDataChange = [this, prevAdr](TDataSource& s, TField* f) {
        FillAddressCombos();
        if (prevAdr) prevAdr(s, f);
    };
}

// TfrmMain.FillcboBLagerLib: the library choices of parts and variants.
void TStoragePanel::FillcboBLagerLib() {
    TraceScope t(QStringLiteral("TfrmMain.FillcboBLagerLib"));
    // Without a connection the lists stay as they are instead of being emptied.
    if (!DB().Connected()) return;
    if (auto* c = find<QComboBox>("cboBauteilLib")) {
        const QSignalBlocker block(c);
        c->clear();
        c->addItem(QString());
        c->addItems(DistinctValues({QStringLiteral("SELECT DISTINCT Library FROM bauteil"),
                                    QStringLiteral("WHERE NOT(Library IS NULL)"), QStringLiteral("ORDER BY Library")}));
    }
    auto* lib = find<QComboBox>("cboBLagerLib");
    auto* ref = dynamic_cast<TSymbolCombo*>(find<QComboBox>("cboBLagerLibRef"));
    if (lib) {
        const QSignalBlocker block(lib);
        lib->clear();
        lib->addItem(QString());
        // With a symbol index each entry carries the object of its library as item data, which
        // cboBLagerLibRefDropDown hands to GetSymbols. Without one, the list holds the names
        // already used by variants and has no item data.
        if (TLibs* libs = libs_()) {
            TStringList names;
            libs->GetLibraries(names);
            for (int i = 0; i < names.Count(); ++i) lib->addItem(names[i], names.Objects(i));
        } else {
            lib->addItems(DistinctValues({QStringLiteral("SELECT DISTINCT Library FROM bauteilvariante"),
                                          QStringLiteral("WHERE NOT(Library IS NULL)"),
                                          QStringLiteral("ORDER BY Library")}));
        }
    }
    if (ref) {
        const QSignalBlocker block(ref);
        // clear() also empties the edit, so the text is saved and put back. The symbols themselves
        // are read only when the list opens.
        const QString text = ref->currentText();
        ref->clear();
        ref->setEditText(text);
        // Asked again at each filling, so the combo changes its style when a symbol index has
        // appeared or gone since.
        ref->simple = libs_() == nullptr;
    }
    if (auto* c = find<QComboBox>("cboBVariPinout")) {
        const QSignalBlocker block(c);
        const QString text = c->currentText();  // the variant's pin-out stays shown
        c->clear();
        c->addItem(QString());
        c->addItems(DistinctValues({QStringLiteral("SELECT DISTINCT Pinout FROM bauteilvariante"),
                                    QStringLiteral("ORDER BY Pinout")}));
        c->setCurrentText(text);
    }
    // The library combo was rebuilt with its signals blocked and has lost its selection; this call
    // selects the current variant's library again.
    dsBVariDataChange();
}

// TfrmMain.cboBLagerLibRefDropDown: the symbols of the variant's library.
void TStoragePanel::cboBLagerLibRefDropDown() {
    // Serves two callers: the combo about to open, and qBVariLibrarySetText, which fills the list
    // in order to find out whether a symbol exists in the new library.
    auto* ref = dynamic_cast<TSymbolCombo*>(find<QComboBox>("cboBLagerLibRef"));
    if (!ref || ref->simple) return;
    const QSignalBlocker block(ref);
    const QString text = ref->currentText();
    ref->clear();
    ref->addItem(QString());
    TLibs* libs = libs_();
    const QString library = TextOf(L.qBVari, "Library");
    if (libs && !library.isEmpty()) {
        auto* lib = find<QComboBox>("cboBLagerLib");
        // The item data of the selected library; it is invalid when nothing is selected, for
        // example for a library typed in that the list does not have.
        const QVariant object = lib && lib->currentIndex() >= 0 ? lib->itemData(lib->currentIndex()) : QVariant();
        // Override cursors stack, so this one needs the matching restore below. The catch block
        // lets a failed read reach it as well; otherwise the wait cursor would stay.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStringList symbols;
        try {
            libs->GetSymbols(library, object, symbols);
        } catch (const std::exception& e) {
            // a library file gone before its first read: the list keeps its empty item
            WriteLog(QStringLiteral("E: ") + ExceptionMessage(e), 0, clLogError);
            symbols.clear();
        }
        QApplication::restoreOverrideCursor();
        ref->addItems(symbols);
    }
    // A symbol found in the new list is selected, another one remains as free text. Opening the
    // list alone therefore does not change what the variant shows.
    const int at = ref->findText(text);
    if (at >= 0)
        ref->setCurrentIndex(at);
    else
        ref->setEditText(text);
}

// The library combo follows the variant's Library; its selected item is the index entry.
// The type's hints (dsBVTypDataChange) follow with the variant, whose part names the type.
void TStoragePanel::dsBVariDataChange() {
    // Called before the test for the library combo, so the hints are updated even on a form
    // without that combo.
    dsBVTypDataChange();
    auto* lib = find<QComboBox>("cboBLagerLib");
    if (!lib) return;
    const QSignalBlocker block(lib);
    const QString library = TextOf(L.qBVari, "Library");
    // An empty library selects nothing, although the list has an empty item; with index -1 no item
    // data can be taken for a library. A name missing from the list also gives -1 and is shown
    // through the edit text below.
    const int at = library.isEmpty() ? -1 : lib->findText(library);
    lib->setCurrentIndex(at);
    if (lib->isEditable()) lib->setEditText(library);
}

void TStoragePanel::dsBVTypDataChange() {
    TDataSet& typ = L.Data.qBVTyp;
    const bool empty = !typ.Active() || typ.IsEmpty();
    // The rule takes plain texts only: the type's information and library, the default information
    // text and the variant's own information. Without a variantInfo function the default is empty.
    const TypeHints h = TypeHintsFor(empty, TextOf(typ, "VInfo"), TextOf(typ, "VLibrary"), variantInfo ? variantInfo() : QString(),
                                     TextOf(L.qBVari, "Info"));
    if (auto* e = find<QLineEdit>("dbedBVarInfo")) e->setPlaceholderText(h.infoHint);
    // The tool tip is data as well as help: cboBLagerLibDropDown reads it back as the library to
    // offer. Changing its wording here would break that search, which needs the bare library name.
    if (auto* c = find<QWidget>("cboBLagerLib"); c && !empty) c->setToolTip(h.libraryHint);
    enable("spVInfoEtikett", h.infoEtikett);
}

void TStoragePanel::cboBLagerLibChange() {
    auto* lib = find<QComboBox>("cboBLagerLib");
    // The test for the main window matters because editingFinished also fires when the edit loses
    // the focus, which happens while the window goes down. A variant that is just being inserted
    // passes although the dataset may still count as empty.
    if (!lib || !TMainHost::instance() || !L.qBVari.Active() || L.qBVari.ReadOnly() || (L.qBVari.IsEmpty() && !Editing(L.qBVari))) return;
    const QString text = lib->currentText();
    if (text == TextOf(L.qBVari, "Library")) return;
    if (!Editing(L.qBVari)) L.qBVari.Edit();
    // SetText and not WriteField, because only SetText runs the OnSetText hook set in build(), and
    // that hook clears a symbol the new library does not have.
    L.qBVari.FieldByName(QStringLiteral("Library"))->SetText(text);
}

// The part's library as typed or chosen.
void TStoragePanel::cboBauteilLibChange() {
    // the window going down takes the edit's focus: nothing to store then
    TMainHost* host = TMainHost::instance();
    auto* c = find<QComboBox>("cboBauteilLib");
    TDataSet& b = L.qBauteil;
    if (!c || !host || host->ReadOnlyMode() || !b.Active() || b.ReadOnly() || (b.IsEmpty() && !Editing(b))) return;
    const QString text = c->currentText();
    // Leaving the edit without a change ends here, so merely passing through it does not put the
    // part into edit state.
    if (text == TextOf(b, "Library")) return;
    // An empty text is stored as NULL. No symbol depends on the part's library here, so the plain
    // write is enough.
    WriteField(b, QStringLiteral("Library"), text.isEmpty() ? QVariant() : QVariant(text));
}

// TfrmMain.cboBLagerLibDropDown: a variant without library is offered its type's library.
void TStoragePanel::cboBLagerLibDropDown() {
    auto* lib = find<QComboBox>("cboBLagerLib");
    TDataSet& v = L.qBVari;
    if (!lib || readOnlyMode() || !v.Active() || v.ReadOnly() || (v.IsEmpty() && !Editing(v))) return;
    const QString hint = lib->toolTip();
    // A library already chosen is not replaced, and without a hint there is nothing to offer.
    if (!TextOf(v, "Library").isEmpty() || hint.isEmpty()) return;
    // The hint is taken only if the list contains it exactly; a type's library unknown to the list
    // leaves the variant as it is.
    const int at = lib->findText(hint);
    if (at < 0) return;
    {
        const QSignalBlocker block(lib);
        lib->setCurrentIndex(at);
    }
    // The write is made by this call, which compares the combo's new text with the field. When the
    // list then opens, the type's library is selected and already stored in the row, which is now
    // being edited.
    cboBLagerLibChange();
}

// TfrmMain.qBVariLibrarySetText: the variant's library; with the symbol index a symbol the
// new library does not have is cleared.
void TStoragePanel::qBVariLibrarySetText(TField& field, const QString& text) {
    // Has to come before the symbol check: cboBLagerLibRefDropDown reads the library from the
    // variant's field and would otherwise list the symbols of the old one.
    WriteLocked(&field, text.isEmpty() ? QVariant() : QVariant(text));
    TField* ref = field.DataSet() ? field.DataSet()->FindField(QStringLiteral("LibraryRef")) : nullptr;
    // Without a symbol index nothing can be checked, and an empty symbol needs no check; in both
    // cases LibraryRef is left alone.
    if (!libs_() || !ref || ref->AsString().isEmpty()) return;
    // the library combo names the library whose symbols are read
    if (auto* lib = find<QComboBox>("cboBLagerLib"); lib && lib->currentText() != text) {
        const QSignalBlocker block(lib);
        lib->setCurrentIndex(lib->findText(text));
    }
    // Called for its side effect: it fills the symbol combo with the new library's symbols, which
    // the next lines use as a lookup list.
    cboBLagerLibRefDropDown();
    auto* symbols = find<QComboBox>("cboBLagerLibRef");
    // findText compares the whole text with its case. A symbol "R0805" survives a change to a
    // library that has "R0805" but is set to NULL when the library only has "r0805".
    if (symbols && symbols->findText(ref->AsString()) < 0) WriteLocked(ref, QVariant());
}

// The address page refills the address choices when its list opens; until then they are
// filled here once.
void TStoragePanel::FillAddressCombos() {
    // The item count is the only sign that a combo has been filled. If a filling was not possible,
    // for example without a connection, the next data change tries again.
    for (const char* n : {"cboAdrLG", "cboAdr"})
        if (auto* c = find<QComboBox>(n); c && c->count() == 0) RefillAddressCombo(c);
}

// The list shows the addresses as they are now, the chosen one kept.
void TStoragePanel::RefillAddressCombo(QComboBox* c) {
    if (!fillAdr || !DB().Connected()) return;
    // The choice is remembered by its ID and not by its index, because the refilled list can have
    // other rows or another order. An address no longer in it leaves nothing selected.
    const QVariant shown = c->currentData();
    fillAdr(c);
    const QSignalBlocker block(c);
    c->setCurrentIndex(shown.isValid() ? c->findData(shown) : -1);
}

qint64 TStoragePanel::TakeOverChoice(const char* name, QObject* sender, QString* text) {
    auto* own = find<QComboBox>(name);
    auto* from = qobject_cast<QComboBox*>(sender);
    // A sender that is not a combo, or none, means the combo of the page itself.
    if (!from) from = own;
    if (!from) return 0;
    if (own && own != from) {
        const QSignalBlocker block(own);
        // The choice is copied by index, so the copy must hold the same items in the same order as
        // the combo of the page. Signals are blocked because the caller stores the value itself.
        own->setCurrentIndex(from->currentIndex());
    }
    if (text) *text = from->currentText();
    const int i = from->currentIndex();
    const qint64 v = i >= 0 ? from->itemData(i).toLongLong() : 0;
    // No selection and negative item data both become 0, so callers see one value for "nothing
    // chosen": an item with -1 gives 0, one with 17 gives 17.
    return v < 0 ? 0 : v;
}

// TfrmMain.cboAdrChange: the offer's supplier.
void TStoragePanel::cboAdrChange(QObject* sender) { L.cboAdrChange(TakeOverChoice("cboAdr", sender, nullptr)); }

// TfrmMain.cboAdrLGChange: the variant's manufacturer.
void TStoragePanel::cboAdrLGChange(QObject* sender) {
    QString text;
    const qint64 v = TakeOverChoice("cboAdrLG", sender, &text);
    L.cboAdrLGChange(v, text);
}

// TfrmMain.cboCaseChange: the variant's package with its SMD flag and weight.
void TStoragePanel::cboCaseChange(QObject* sender) {
    QString text;
    const qint64 v = TakeOverChoice("cboCase", sender, &text);
    L.cboCaseChange(v, text);
}

// TfrmMain.dsBKisteDataChange: the panel follows the current stock row.
void TStoragePanel::dsBKisteDataChange() {
    // The work below changes the dataset's read-only state and its fields' locks, which may report
    // a data change again. The flag stops such a nested run, and Reset clears it on every way out,
    // exceptions included.
    if (inChange_) return;
    inChange_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inChange_};
    TDataSet& ds = L.qBKisteQ;
    // A snapshot of the row in plain values, so that StoragePanelRules can decide on all controls
    // at once without touching a dataset. A closed dataset counts as empty, and missing IDs are 0.
    StorageRowInput row;
    row.open = ds.Active();
    row.empty = !row.open || ds.IsEmpty();
    row.inserting = row.open && ds.State() == TDataSetState::Insert;
    row.editing = row.open && Editing(ds);
    row.id = IdOf(ds, "ID");
    row.variantId = IdOf(ds, "BauteilVariante_ID");
    row.kisteId = IdOf(ds, "Kiste_ID");
    row.lagerNr = TextOf(ds, "LagerNr");
    row.handbuch = TextOf(ds, "Handbuch");
    row.info = TextOf(ds, "Info");
    // Read only from an existing row or one being inserted; NULL counts as 0. In other cases the
    // amount keeps the default of the structure.
    if (const TField* m = row.open ? ds.FindField(QStringLiteral("Menge")) : nullptr; m && (!row.empty || row.editing))
        row.menge = m->IsNull() ? 0 : m->AsFloat();
    auto* info = find<QLineEdit>("dbedBKisteInfo");
    const StoragePanelEnabled e =
        StoragePanelRules(row, IdOf(L.qBVari, "ID"), readOnlyMode(), info ? info->placeholderText() : QString());

    // 1.-2. related row and read-only
    if (auto* w = find<QWidget>("spBKVerwandt")) w->setVisible(e.related);
    // This is the lock behind the disabled controls: the change handlers of the combos test
    // ReadOnly() before they write. A closed dataset is left alone.
    if (row.open) ds.SetReadOnly(e.readOnly);
    enable("spBKDelete", e.spBKDelete);
    enable("cboKiste", e.cboKiste);
    enable("cboLagerNr", e.cboLagerNr);
    enable("cboBKisteBWare", e.cboBKisteBWare);
    // 4. amount controls
    enable("edKisteMani", e.edKisteMani);
    enable("panBKistePM", e.edKisteMani);
    enable("btnKisteManiP", e.btnKisteManiP);
    enable("btnKisteManiM", e.btnKisteManiM);
    // 5. box and buttons
    if (auto* c = find<QComboBox>("cboKiste")) {
        const QSignalBlocker block(c);
        // the boxes page refills it when its list opens; until then it is filled here once
        if (c->count() == 0 && fillKiste && row.open) fillKiste(c);
        // Item data is compared, not text. With the boxes 5, 12 and 20 in the list, a row in box
        // 12 selects index 1. A row without a box skips the loop and selects nothing.
        int at = -1;
        for (int i = 0; row.kisteId != 0 && i < c->count(); ++i)
            if (c->itemData(i).toLongLong() == row.kisteId) at = i;
        c->setCurrentIndex(at);
    }
    enable("spGotoKiste", e.spGotoKiste);
    enable("spBKBarFormat", e.spBKBarFormat);
    enable("spHandbuch18Exec", e.spHandbuch18Exec);
    enable("spHandbuch18", e.spHandbuch18);
    enable("spHaltbarBis", e.spHaltbarBis);
    enable("spBKInfoEtikett", e.spBKInfoEtikett);
    // 6. storage LED
    if (auto* led = find<QWidget>("spBLLED"); led && !led->isHidden()) led->setEnabled(e.spBLLED);
    // 7. quantity fields follow the quantity edit
    if (auto* m = find<QWidget>("edBKMenge"); m && row.open)
        for (const char* n : {"Menge", "MengeV", "MengeMin"})
            if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(!m->isEnabled());
    // 9. and 11. shelf life
    const QVariant haltbar = row.open && (!row.empty || row.editing) && ds.FindField(QStringLiteral("Haltbar"))
                                 ? ds.FieldByName(QStringLiteral("Haltbar"))->AsVariant()
                                 : QVariant();
    // An invalid value, for no row or no such field, goes through the same rule as a date. Today's
    // date comes from the Clock instance and not straight from the system.
    const ShelfLifeView life = ShelfLifeDisplay(haltbar, Clock::instance().today());
    if (auto* h = find<QWidget>("dbedHaltbar")) {
        QPalette p = h->palette();
        const QPalette def = QApplication::palette(h);
        // The default colours are set again when no shelf life is shown; without that the colours
        // of the row before would stay.
        p.setColor(QPalette::Base, life.shown ? ToQColor(life.color) : def.color(QPalette::Base));
        p.setColor(QPalette::Text, life.shown ? ToQColor(life.fontColor) : def.color(QPalette::Text));
        h->setPalette(p);
    }
    auto* caption = find<QLabel>("lbBKHaltbarRest");
    auto* rest = find<QLabel>("lbMHDRest");
    if (caption) caption->setVisible(life.shown);
    if (rest) {
        rest->setVisible(life.shown);
        rest->setText(life.rest);
    }
    // 10. storage numbers of the row's box
    if (auto* c = find<QComboBox>("cboLagerNr")) {
        // The storage numbers are read only when the box differs from the one already loaded,
        // since this method runs on each data change of the row.
        if (row.kisteId != lagerNrBox_) {
            lagerNrBox_ = row.kisteId;
            std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
            q->SQL().SetText(StorageNumbersSQL(row.kisteId));
            q->Open();
            QStringList values;
            for (q->First(); !q->Eof(); q->Next()) values << q->Fields(0)->AsString();
            const QSignalBlocker block(c);
            c->clear();
            c->addItems(StorageNumberItems(values));
        }
        const QSignalBlocker block(c);
        const int at = c->findText(row.lagerNr);
        if (at >= 0) c->setCurrentIndex(at);
        // Set whether or not the number was found, because a row can hold a number that the list
        // does not offer.
        c->setEditText(row.lagerNr);
    }
    // 12. condition
    if (auto* c = find<QComboBox>("cboBKisteBWare")) {
        const QSignalBlocker block(c);
        // Filled once. Entry 67 exists only if the language list has at least 68 texts; a shorter
        // list falls back to the built-in text.
        if (c->count() == 0) c->addItems(ConditionItems(slLanguage().size() > 67 ? slLanguage()[67] : BuiltInLangText(67)));
        const qint64 grade = IdOf(ds, "BWare");
        // The grade is the item index, the counterpart of the condition handler in build(). NULL
        // reads as 0 and selects item 0; with four items, a stored 7 is out of range and selects
        // item 0 too.
        c->setCurrentIndex(grade >= 0 && grade < c->count() ? int(grade) : 0);
    }
    // 13. the row's pictures with those of its box, its place marked
    if (TBildList* strip = HostedStrip(find<QObject>("panBKisteBild"))) {
        // A row being inserted counts as shown although the dataset may still be empty.
        const bool shown = row.open && (!row.empty || row.editing);
        if (!shown) {
            strip->Clear();
            strip->SetPosBauteil(-1, 0, 0, 0);
        } else {
            // Pictures are loaded only when the row changes, not on each edit of a field. A row
            // not saved yet has ID 0 whichever row it is, so it is loaded again each time.
            if (row.id != stripRow_ || row.id == 0)
                strip->SetFotoID(false, IdOf(ds, "Foto_ID"), 0, 0, TBildList::GetBKisteFotoID(DB(), row.id), 0, 0);
            const TField* x = ds.FindField(QStringLiteral("LagerPosX"));
            const TField* y = ds.FindField(QStringLiteral("LagerPosY"));
            // The row counts places from 1 and the strip from 0, so a stored 3 marks place 2. A
            // stored 0 is held at 0 instead of becoming -1. If one of the two is NULL, the leading
            // -1 means no mark.
            if (x && y && !x->IsNull() && !y->IsNull())
                strip->SetPosBauteil(0, std::max(0, x->AsInteger() - 1), std::max(0, y->AsInteger() - 1), 0);
            else
                strip->SetPosBauteil(-1, 0, 0, 0);
        }
        // After Clear the remembered row must be forgotten as well, or returning to the same row
        // would leave the strip empty.
        stripRow_ = shown ? row.id : -1;
    }
}

// TfrmMain.cboKisteChange: the chosen box into the current stock row; the empty item stores NULL.
void TStoragePanel::cboKisteChange(QComboBox* sender) {
    TDataSet& ds = L.qBKisteQ;
    if (!sender || !ds.Active() || ds.ReadOnly() || (ds.IsEmpty() && !Editing(ds))) return;
    // No selection and negative item data both become 0, which stands for no box.
    qint64 id = sender->currentIndex() >= 0 ? sender->itemData(sender->currentIndex()).toLongLong() : 0;
    if (id < 0) id = 0;
    // Choosing the same box again must not put the row into edit state.
    if (id == IdOf(ds, "Kiste_ID")) return;
    WriteField(ds, QStringLiteral("Kiste_ID"), id == 0 ? QVariant() : QVariant(id));
}

// TfrmMain.cboLagerNrCloseUp: the chosen storage number with the positions it is known with.
void TStoragePanel::cboLagerNrCloseUp() {
    TDataSet& ds = L.qBKisteQ;
    auto* c = find<QComboBox>("cboLagerNr");
    if (!c || !ds.Active() || ds.ReadOnly() || (ds.IsEmpty() && !Editing(ds))) return;
    const QString text = c->currentText();
    // Writing puts the row into edit state; an unchanged number leaves the state as it was.
    if (text != TextOf(ds, "LagerNr")) WriteField(ds, QStringLiteral("LagerNr"), text.isEmpty() ? QVariant() : QVariant(text));
    // Not editing here means that the same number was chosen while browsing, so the positions stay
    // untouched. In a row already being edited they are looked up again even for an unchanged
    // number.
    if (!Editing(ds)) return;
    const TField* box = ds.FieldByName(QStringLiteral("Kiste_ID"));
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    // The statement depends on whether the row has a box and on whether a number is given. An
    // empty number has no parameter in it, which is why LagerNr is bound only for a text.
    q->SQL().SetText(LagerNrCloseUpSQL(!box->IsNull(), box->IsNull() ? 0 : box->AsLargeInt(), text.isEmpty()));
    if (!text.isEmpty()) q->ParamByName(QStringLiteral("LagerNr"))->SetAsString(text);
    q->Open();
    const char* const positions[] = {"LagerPosX", "LagerPosY", "LagerPosZ"};
    // The number of rows found decides whether the three positions are cleared, taken over from
    // the first row or left as they are.
    switch (LagerNrCloseUpRule(q->RecordCount())) {
        case LagerNrPositions::Clear:
            for (const char* p : positions) WriteField(ds, QLatin1String(p), QVariant());
            break;
        case LagerNrPositions::Copy:
            q->First();
            for (const char* p : positions) {
                const TField* f = q->FieldByName(QLatin1String(p));
                // A NULL position is copied as NULL, so no position of the earlier number remains
                // beside the new ones.
                WriteField(ds, QLatin1String(p), f->IsNull() ? QVariant() : f->AsVariant());
            }
            break;
        case LagerNrPositions::Keep: break;
    }
}

}  // namespace

void WireStoragePage(QWidget* frm, TPartsPage& page, const TStorageHost& host) {
    // Owned by the form through its parent, so it is not deleted here. The handlers below keep the
    // bare pointer and are meant for the lifetime of the form.
    auto* panel = new TStoragePanel(frm, page, host.libs);
    panel->fillKiste = host.fillKiste;
    panel->fillAdr = host.fillAdr;
    panel->variantInfo = host.variantInfo;
    // The fill functions are assigned first because build() hooks the data events, and the first
    // of them may already need the choices.
    panel->build();
    RegisterHandler(frm, QStringLiteral("cboBLagerLibDropDown"), [panel](QObject*) { panel->cboBLagerLibDropDown(); });
    RegisterHandler(frm, QStringLiteral("cboAdrChange"), [panel](QObject* s) { panel->cboAdrChange(s); });
    // the supplier list as it is now, as its drop-down shows it (also before its in-grid copy)
    RegisterHandler(frm, QStringLiteral("cboAdrDropDown"), [panel, frm](QObject*) {
        if (auto* c = FindComponentAs<QComboBox>(frm, QStringLiteral("cboAdr"))) panel->RefillAddressCombo(c);
    });
    RegisterHandler(frm, QStringLiteral("cboAdrLGChange"), [panel](QObject* s) { panel->cboAdrLGChange(s); });
    RegisterHandler(frm, QStringLiteral("cboCaseChange"), [panel](QObject* s) { panel->cboCaseChange(s); });
    RegisterHandler(frm, QStringLiteral("FillcboBLagerLib"), [panel](QObject*) { panel->FillcboBLagerLib(); });
    RegisterHandler(frm, QStringLiteral("cboBLagerLibRefDropDown"), [panel](QObject*) { panel->cboBLagerLibRefDropDown(); });
    RegisterHandler(frm, QStringLiteral("dsBKisteDataChange"), [panel](QObject*) { panel->dsBKisteDataChange(); });
    RegisterHandler(frm, QStringLiteral("cboLagerNrCloseUp"), [panel](QObject*) { panel->cboLagerNrCloseUp(); });
    // the LED line of the current stock row, beside its storage number
    if (auto* lagerNr = FindComponentAs<QComboBox>(frm, QStringLiteral("cboLagerNr"))) {
        // A button already registered under this name is reused. This part follows build() on
        // purpose: build() may have moved cboLagerNr into its slot, and the button has to join the
        // parent the combo has now.
        auto* led = FindComponentAs<TSpeedButton>(frm, QStringLiteral("spBLLED"));
        if (!led) led = MakeComponent<TSpeedButton>(frm, QStringLiteral("spBLLED"), lagerNr->parentWidget());
        led->setText(QStringLiteral("LED"));
        led->setToolTip(QStringLiteral("Sende Kiste/Fach auf COM-Port"));
        led->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (auto* row = lagerNr->parentWidget() ? qobject_cast<QBoxLayout*>(lagerNr->parentWidget()->layout()) : nullptr)
            row->insertWidget(row->indexOf(lagerNr) + 1, led);
        // Decided once, when the page is wired. dsBKisteDataChange touches only a button that is
        // not hidden, so without a COM port it stays out of the panel's rules.
        led->setVisible(!COMPort.isEmpty());
        QObject::connect(led, &QAbstractButton::clicked, frm, [frm, led] { CallHandler(frm, QStringLiteral("spBLLEDClick"), led); });
    }
    RegisterHandler(frm, QStringLiteral("spBLLEDClick"), [frm, &page, send = host.sendLedLine](QObject*) {
        RunGuarded(
            [&] {
                auto* led = FindComponentAs<QWidget>(frm, QStringLiteral("spBLLED"));
                // Tested again because the handler can also be called by name, without a click on
                // a visible and enabled button.
                if (COMPort.isEmpty() || !led || led->isHidden() || !led->isEnabled()) return;
                TraceScope trace(QStringLiteral("spBLLEDClick"));
                TPartsPage& L = page;
                // Both a variant and a stock row must be current, since the line is built from
                // fields of the stock row.
                if (!L.qBVari.Active() || L.qBVari.IsEmpty() || !L.qBKisteQ.Active() || L.qBKisteQ.IsEmpty()) return;
                TDataSet& k = L.qBKisteQ;
                auto v = [&k](const char* f) { return k.FieldByName(QLatin1String(f))->AsVariant(); };
                const QString line = BuildLedLine(v("Kiste_ID"), k.FieldByName(QStringLiteral("Lagernr"))->AsString(),
                                                  v("LagerPosX"), v("LagerPosY"), v("LagerPosZ"));
                // Without a send function the line is built and then dropped.
                if (send) send(line);
            },
            [](const std::exception& e) { logMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, clLogError); });
    });
}

}  // namespace vorak
