/*
 * Stacks the fields of a scan as rows in a small tool window and passes its keys on through
 * callbacks. AddElem stores a text in values_ and appends the matching row, nextTop_ keeps the
 * height used so far, and SetHeight, called after the rows are in, fits the window to it. ClearAll
 * takes rows, values and colour back to the start.
 */
#include "labels/forms/fScanList.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

QPointer<TfrmScanList>& instance() {
    static QPointer<TfrmScanList> f;
    return f;
}

}  // namespace

// The keypad flag is masked out first, so Ctrl with a keypad key still counts as exactly Ctrl.
// Ctrl+V carries the text #22 and goes on, Ctrl+C is stopped by its text or its key code, and Ctrl
// pressed alone has no text and stays here.
bool ScanListForwardsKey(Qt::KeyboardModifiers modifiers, const QString& text, int key) {
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    if (m != Qt::ControlModifier) return true;
    return !text.isEmpty() && text != QString(QChar(3)) && key != Qt::Key_C;
}

TfrmScanList::TfrmScanList(QWidget* owner, Host host) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), host_(std::move(host)) {
    TraceScope trace(QStringLiteral("TfrmScanList.FormCreate"));
    setObjectName(QStringLiteral("frmScanList"));
    setWindowTitle(QStringLiteral("2D Scan Liste"));
    setProperty("HelpContext", 580);
    setAutoFillBackground(true);
    resize(320, 240);
    if (owner) move(owner->geometry().center() - rect().center());
    setColour(clMoneyGreen);
    instance() = this;
}

TfrmScanList::~TfrmScanList() {
    TraceScope trace(QStringLiteral("TfrmScanList.FormDestroy"));
    ClearAll();
}

void TfrmScanList::setColour(quint32 colour) {
    colour_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, bgrToQColor(colour));
    setPalette(p);
}

void TfrmScanList::SetFailColour(quint32 colour) { setColour(colour); }

// Deleting a row also deletes its label and edit, which are its children, so the other two vectors
// are only emptied.
void TfrmScanList::ClearAll() {
    setColour(clMoneyGreen);
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) delete *it;
    rows_.clear();
    labels_.clear();
    edits_.clear();
    nextTop_ = 0;
    values_.Clear();
}

void TfrmScanList::AddElem(const QString& text, bool is1D) {
    if (text.isEmpty()) return;
    setColour(clMoneyGreen);
    auto* row = new QWidget(this);
    row->setAutoFillBackground(false);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(12);
    auto* label = new QLabel(row);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* ed = new QLineEdit(row);
    ed->installEventFilter(this);
    lay->addWidget(label);
    lay->addWidget(ed, 1);
    const std::optional<ScanElement> e = values_.Add(text, is1D);
    label->setText(e->label);
    ed->setText(e->value);
    ed->setCursorPosition(0);
    // The first row starts at 5, each later one 5 below its predecessor; the 1 is added because
    // bottom() is the last pixel inside. With h = 30 the tops are 5 and 40, and nextTop_ grows to
    // 35 and then 70, the lower edge of the last row.
    const int top = rows_.empty() ? nextTop_ + 5 : rows_.back()->geometry().bottom() + 1 + 5;
    const int h = ed->sizeHint().height() + 2;
    row->setGeometry(10, top, width() - 20, h);
    row->show();
    nextTop_ += h + 5;
    rows_.push_back(row);
    labels_.push_back(label);
    edits_.push_back(ed);
}

void TfrmScanList::SetHeight() { resize(width(), std::max(nextTop_, 1)); }

QStringList TfrmScanList::RowLabels() const {
    QStringList out;
    for (QLabel* l : labels_) out << l->text();
    return out;
}

QStringList TfrmScanList::RowValues() const {
    QStringList out;
    for (QLineEdit* e : edits_) out << e->text();
    return out;
}

void TfrmScanList::edDoubleClick(QLineEdit* ed) {
    if (!ed) return;
    if (host_.pickerSearch) host_.pickerSearch(ed->text());
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(ed->text());
}

void TfrmScanList::hideEvent(QHideEvent* e) {
    if (host_.clearMarks) host_.clearMarks();
    QWidget::hideEvent(e);
}

// Closing the visible window runs clearMarks here and again in hideEvent, so the callback has to
// bear a second call.
void TfrmScanList::closeEvent(QCloseEvent* e) {
    // closing only hides
    if (host_.clearMarks) host_.clearMarks();
    e->accept();
}

void TfrmScanList::forwardKey(QKeyEvent* e) {
    if (!host_.keyToMain || !ScanListForwardsKey(e->modifiers(), e->text(), e->key())) return;
    host_.keyToMain(*e);
}

void TfrmScanList::keyPressEvent(QKeyEvent* e) {
    // keys of a value edit were passed on by the event filter already
    if (!qobject_cast<QLineEdit*>(focusWidget())) forwardKey(e);
    QWidget::keyPressEvent(e);
}

bool TfrmScanList::eventFilter(QObject* o, QEvent* e) {
    auto* ed = qobject_cast<QLineEdit*>(o);
    if (!ed) return QWidget::eventFilter(o, e);
    switch (e->type()) {
        case QEvent::KeyPress: forwardKey(static_cast<QKeyEvent*>(e)); break;
        // Deferred to the event loop because the edit handles the press after this filter and
        // would drop the selection again; with ed as context, the call lapses if the row is
        // deleted first.
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
            // edEnter, edMouseDown: the whole value selected
            QTimer::singleShot(0, ed, [ed] { ed->selectAll(); });
            break;
        case QEvent::MouseButtonDblClick: edDoubleClick(ed); break;
        default: break;
    }
    return QWidget::eventFilter(o, e);
}

TfrmScanList* ScanListForm() { return instance(); }

// The constructor enters itself in instance(); while that window exists, a different host passed
// here has no effect.
TfrmScanList* EnsureScanListForm(QWidget* owner, const TfrmScanList::Host& host) {
    if (!instance()) new TfrmScanList(owner, host);
    return instance();
}

}  // namespace vorak
