/*
 * Builds a resizable memo editor with an optional row of snippets above the text. A snippet can be
 * added only while the memo has no line equal to it; cboAuswahlChange keeps the button in step
 * with both the selection and the text. The constructor restores the window bounds from the table
 * file and the destructor writes them back, so the bounds are kept once the object is destroyed,
 * not when the dialog is merely closed.
 */
#include "ui/forms/fMemoEdit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/uErrMessages.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/windowbounds.h"

namespace vorak {

// Set by the constructor; with two editors alive it points to the one created last.
TfrmMemoEdit* frmMemoEdit = nullptr;

TfrmMemoEdit::TfrmMemoEdit(QWidget* owner, const QString& tableFile) : QDialog(owner), tableFile_(tableFile) {
    TraceScope trace(QStringLiteral("TfrmMemoEdit.FormCreate"));
    frmMemoEdit = this;
    setObjectName(QStringLiteral("frmMemoEdit"));
    setWindowTitle(QStringLiteral("Memo-Edit"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setProperty("HelpContext", 500);

    auto* layout = new QVBoxLayout(this);
    panAuswahl = new QWidget(this);
    panAuswahl->setObjectName(QStringLiteral("panAuswahl"));
    auto* top = new QHBoxLayout(panAuswahl);
    top->setContentsMargins(0, 0, 0, 0);
    lbAuswahl = new QLabel(QStringLiteral("Auswahl:"), panAuswahl);
    lbAuswahl->setObjectName(QStringLiteral("lbAuswahl"));
    cboAuswahl = new QComboBox(panAuswahl);
    cboAuswahl->setObjectName(QStringLiteral("cboAuswahl"));
    cboAuswahl->setMaxVisibleItems(20);
    cboAuswahl->setEditable(false);
    spAdd = new QToolButton(panAuswahl);
    spAdd->setObjectName(QStringLiteral("spAdd"));
    spAdd->setText(QStringLiteral("Hinzufügen"));
    spAdd->setEnabled(false);
    top->addWidget(lbAuswahl);
    top->addWidget(cboAuswahl, 1);
    top->addWidget(spAdd);
    // Stays hidden until a caller that has snippets to offer shows it.
    panAuswahl->setVisible(false);
    layout->addWidget(panAuswahl);

    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memo, 1);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAbbruch = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(cboAuswahl, &QComboBox::currentIndexChanged, this, [this] { cboAuswahlChange(); });
    // Text changes count too: deleting a line from the memo makes its snippet available again.
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { cboAuswahlChange(); });
    connect(spAdd, &QToolButton::clicked, this, [this] { spAddClick(); });

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    resize(600, 400);

    // Measured after scaling and resize, so the designed bounds carry the final default size.
    const WindowBounds designed{x(), y(), width(), height()};
    WindowBounds b = ReadStoredBounds(tableFile_, QStringLiteral("frmMemoEdit"), designed);
    // The owner's screen comes first, the primary one serves a dialog without owner. The available
    // geometry leaves out task bars and docks.
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) b = FitBoundsToArea(b, screen->availableGeometry());
    setGeometry(b.left, b.top, b.width, b.height);
}

TfrmMemoEdit::~TfrmMemoEdit() {
    // A later editor may have taken over the pointer; it must not be cleared from under it.
    if (frmMemoEdit == this) frmMemoEdit = nullptr;
    // The geometry of a maximized, minimized or full-screen window is not its normal one, so the
    // bounds stored earlier are kept.
    if (tableFile_.isEmpty() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QScreen* s = screen();
    const int screenPpi = s ? static_cast<int>(s->logicalDotsPerInch()) : logicalDpiY();
    const QRect g = geometry();
    // Width and height are converted from the widget's resolution to the screen's; the position is
    // stored unconverted.
    StoreBounds(tableFile_, QStringLiteral("frmMemoEdit"),
                {g.x(), g.y(), ConvertByPpi(g.width(), logicalDpiY(), screenPpi),
                 ConvertByPpi(g.height(), logicalDpiY(), screenPpi)});
}

bool TfrmMemoEdit::MemoHasLine(const QString& line) const {
    // Blocks are paragraphs, so word wrap does not split a line. The comparison is exact: "Rabatt"
    // matches neither "rabatt" nor "Rabatt 5".
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        if (b.text() == line) return true;
    return false;
}

void TfrmMemoEdit::cboAuswahlChange() {
    const QString entry = cboAuswahl->currentText();
    // Index -1 means that nothing is selected; the text alone could not tell this from an empty
    // entry.
    spAdd->setEnabled(cboAuswahl->currentIndex() >= 0 && !MemoHasLine(entry));
}

void TfrmMemoEdit::spAddClick() {
    const QString entry = cboAuswahl->currentText();
    // Checked again because the method is public and can be called while the button is disabled.
    if (cboAuswahl->currentIndex() >= 0 && !MemoHasLine(entry)) {
        // setPlainText replaces the whole document, so it is used only for an empty memo;
        // otherwise the entry becomes a new last paragraph.
        if (memo->toPlainText().isEmpty())
            memo->setPlainText(entry);
        else
            memo->appendPlainText(entry);
    }
    cboAuswahlChange();
}

}  // namespace vorak
