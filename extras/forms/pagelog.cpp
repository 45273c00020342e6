/*
 * Builds the log page and answers its clicks: a list painted by its own delegate, a context menu,
 * and buttons that empty the log or the trace. CreateComponents has to run first, since the
 * handlers that use the list look it up by its name lstDebug and return quietly when it is
 * missing. Colour travels as a number in the item's ColorRole, with 0 for none; LineBrush turns it
 * into the fill. Three handlers are also registered by name, so they can be called with a sender.
 */
#include "extras/forms/pagelog.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "extras/logpage.h"
#include "foundation/dialogs.h"
#include "foundation/logmsg.h"
#include "ui/colors.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// The list's horizontal extent: lines longer than the list scroll sideways.
constexpr int kLineExtent = 1237;

TColor ownColor(const QListWidgetItem* it) {
    return it ? it->data(TLogListModel::ColorRole).toUInt() : 0;
}

// Paints a line as the log list shows it: fill, then the text two pixels in.
class TLogLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        const TColor own = index.data(TLogListModel::ColorRole).toUInt();
        const bool selected = option.state & QStyle::State_Selected;
        const TColor brush = TPageLog::LineBrush(text, own, selected);
        // A brush of 0 means no colour, so the palette's base fills the line; the font colour is
        // then chosen against that real background and not against 0.
        const QColor back = brush ? ToQColor(brush) : option.palette.color(QPalette::Base);
        p->save();
        p->fillRect(option.rect, back);
        p->setPen(ToQColor(ContrastFontColor(brush ? brush : FromQColor(back))));
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        p->restore();
    }
    // Widens the hint to at least 1237 pixels, so a narrower list gets its horizontal scroll bar.
    // The height comes from the font alone: 15 pixels of font give rows of 17.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize s = QStyledItemDelegate::sizeHint(option, index);
        return {std::max(s.width(), kLineExtent), option.fontMetrics.height() + 2};
    }
};

}  // namespace

// Selection derives its colour from the line's own: with c set, a selected line gets
// ContrastColor(c); with c at 0 it gets ContrastColor(clHighlight). An unselected line may return
// 0, which the caller must handle.
TColor TPageLog::LineBrush(const QString& text, TColor own, bool selected) {
    const TColor c = LogLineColor(text, own);
    if (!selected) return c;
    return ContrastColor(c ? c : clHighlight);
}

QListWidget* TPageLog::List() const { return FindAs<QListWidget>(QStringLiteral("lstDebug")); }

void TPageLog::CreateComponents() {
    TTabSheet* tab = Tab();
    tab->setCaption(QStringLiteral("Log"));
    tab->setProperty("HelpContext", 9600);
    QBoxLayout* bar = Bar(tab);
    auto* pause = Make<QCheckBox>(QStringLiteral("chkDebugPause"), QStringLiteral("&Pause Log"), tab);
    bar->addWidget(pause);
    bar->addWidget(Make<QPushButton>(QStringLiteral("btnKonfig"), QStringLiteral("&Optionen"), tab));
    auto* clearErr = Make<QPushButton>(QStringLiteral("btnClearErrMsg"), QStringLiteral("Leere ErrMessages"), tab);
    clearErr->hide();
    bar->addWidget(clearErr);
    auto* codes = MakeBarButton(Owner(), "spEx2DVorak", "2D", "2D Vorak Steuer-Codes", tab, bar);
    auto* clear = MakeBarButton(Owner(), "spDebugClear", "Leere Log", "Leere Log", tab, bar);
    bar->addStretch(1);

    auto* list = Make<QListWidget>(QStringLiteral("lstDebug"), tab);
    list->setUniformItemSizes(true);
    // setItemDelegate takes no ownership; the list as parent is what frees the delegate.
    list->setItemDelegate(new TLogLineDelegate(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    Column(tab)->addWidget(list, 1);

    auto* pop = Make<TPopupMenu>(QStringLiteral("popDebugLog"), Owner());
    auto item = [&](const char* name, const char* text) {
        auto* a = Make<QAction>(QLatin1String(name), Owner());
        a->setText(QString::fromUtf8(text));
        pop->addAction(a);
        return a;
    };
    QAction* copy = item("mnDebugLogCopy", "Kopiere Zeile");
    QAction* copyAll = item("mnDebugLogCopyAll", "Kopiere alle Zeilen");
    QAction* clearItem = item("mnDebugLogClear", "Leere Log");

    QObject::connect(list, &QListWidget::itemClicked, this, [this] { Guarded([this] { lstDebugClick(); }); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, this,
                     [this, list] { Guarded([this, list] { lstDebugDblClick(list); }); });
    // The Copy item is updated before the menu opens, so its state fits the current row. The
    // position arrives in viewport coordinates, hence the mapping through the viewport.
    QObject::connect(list, &QWidget::customContextMenuRequested, this, [this, list, pop](const QPoint& at) {
        Guarded([&] {
            popDebugLogPopup();
            pop->popup(list->viewport()->mapToGlobal(at));
        });
    });
    QObject::connect(copy, &QAction::triggered, this, [this, copy] { Guarded([&] { lstDebugDblClick(copy); }); });
    QObject::connect(copyAll, &QAction::triggered, this, [this] { Guarded([this] { mnDebugLogCopyAllClick(); }); });
    QObject::connect(clearItem, &QAction::triggered, this, [this] { Guarded([this] { spDebugClearClick(); }); });
    QObject::connect(clear, &QAbstractButton::clicked, this, [this] { Guarded([this] { spDebugClearClick(); }); });
    QObject::connect(clearErr, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnClearErrMsgClick(); }); });
    QObject::connect(codes, &QAbstractButton::clicked, this,
                     [this, codes] { Guarded([&] { CallHandler(Owner(), QStringLiteral("spEx2DVorakClick"), codes); }); });
    // btnKonfig opens the configuration dialog: the main window connects it

    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        // fn is copied into the handler, because the argument of named is gone when the handler
        // runs.
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("spDebugClearClick", [this](QObject*) { spDebugClearClick(); });
    named("lstDebugDblClick", [this](QObject* s) { lstDebugDblClick(s); });
    named("btnClearErrMsgClick", [this](QObject*) { btnClearErrMsgClick(); });
}

void TPageLog::lstDebugClick() {
    QListWidget* list = List();
    QListWidgetItem* it = list ? list->currentItem() : nullptr;
    if (!it) return;
    if (TMainHost* h = TMainHost::instance()) h->SetStatusText(it->text(), int(ownColor(it)));
}

// An empty line is neither copied nor shown, so the clipboard keeps what it held. The double click
// passes the list as sender and gets the message; the menu passes its own action and stays silent.
void TPageLog::lstDebugDblClick(QObject* sender) {
    QListWidget* list = List();
    QListWidgetItem* it = list ? list->currentItem() : nullptr;
    if (!it || it->text().isEmpty()) return;
    QGuiApplication::clipboard()->setText(it->text());
    if (sender != Find(QStringLiteral("mnDebugLogCopy"))) Dialogs::instance().message(QString(), it->text());
}

// Joins the lines from the top down without a trailing newline: three lines give two line breaks.
// An empty list puts an empty text on the clipboard.
void TPageLog::mnDebugLogCopyAllClick() {
    QListWidget* list = List();
    if (!list) return;
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// currentRow is -1 while no line is current, which covers the empty list too.
void TPageLog::popDebugLogPopup() {
    QListWidget* list = List();
    if (auto* copy = FindAs<QAction>(QStringLiteral("mnDebugLogCopy"))) copy->setEnabled(list && list->currentRow() >= 0);
}

void TPageLog::spDebugClearClick() {
    QListWidget* list = List();
    if (!list) return;
    // the list mirrors the log's model when the window attached one: that is emptied
    if (auto* model = qobject_cast<TLogListModel*>(list->property("LogListModel").value<QObject*>()))
        model->clear();
    // Needed with or without a model: when none is attached the cast gives null and this is the
    // sole step.
    list->clear();
}

void TPageLog::btnClearErrMsgClick() { TraceClear(); }

}  // namespace vorak
