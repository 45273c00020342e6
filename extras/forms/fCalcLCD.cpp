/*
 * Builds the window for the LCD text preview and redraws its picture when an input changes. The
 * constructor gives the controls their start values, connects them afterwards and ends with a
 * first memTestChange(), since values set before the connections draw nothing. A changed size,
 * font, number, check box or text leads to memTestChange(), which collects the controls through
 * Options(), draws one image and passes on to rbLCDNormalChange() for the display size. The two
 * view buttons skip the drawing and call that last step directly.
 */
#include "extras/forms/fCalcLCD.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "extras/forms/calcwindows.h"
#include "extras/lcdpreview.h"
#include "foundation/guardedrun.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

namespace {

// edIntKeyPress of this window: only digits and Backspace are typed.
class DigitKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press. Keys without printable text, such as the arrows,
    // Enter or Ctrl+V, go on to the edit, so pasted text is not checked here and Options() can
    // still meet other characters than digits.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (k->key() == Qt::Key_Backspace || t.isEmpty() || !t[0].isPrint()) return false;
        return !(t.size() == 1 && t[0] >= u'0' && t[0] <= u'9');
    }
};

QLabel* caption(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

void RegisterLcdPreview() {
    SetCalcWindowFactory(CalcWindowKind::LCD, [](QWidget* owner) { return new TfrmCalcLCD(owner); });
}

TfrmCalcLCD::TfrmCalcLCD(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmCalcLCD"));
    setWindowTitle(QStringLiteral("LCD Grafik-Display"));
    frmCalcLCD = this;
    auto* col = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("panTop"));
    auto* g = new QGridLayout(top);
    auto* heading = caption(top, "Berechnung Schriftart/Größe für Grafik-LCD's");
    heading->setObjectName(QStringLiteral("lbHeading"));
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    g->addWidget(heading, 0, 0, 1, 6);
    // A maxLength of 0 sets no limit of its own. The key filter is a child of its edit and so goes
    // with it.
    auto number = [&](const char* name, const char* text, int maxLength) {
        auto* e = new QLineEdit(QString::fromUtf8(text), top);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0) e->setMaxLength(maxLength);
        e->installEventFilter(new DigitKeys(e));
        e->setMaximumWidth(70);
        return e;
    };
    edSizeX = number("edSizeX", "132", 5);
    edSizeY = number("edSizeY", "32", 5);
    edSizeF = number("edSizeF", "11", 3);
    edKontrast = number("edKontrast", "128", 0);
    edTopOffset = number("edTopOffset", "0", 0);
    g->addWidget(caption(top, "Display-Größe X"), 1, 0);
    g->addWidget(edSizeX, 1, 1);
    g->addWidget(caption(top, "Y"), 1, 2);
    g->addWidget(edSizeY, 1, 3);
    g->addWidget(caption(top, "Pixel"), 1, 4);
    cboFont = new QComboBox(top);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    cboFont->addItems(QFontDatabase::families());
    const int small = cboFont->findText(QStringLiteral("Small Fonts"));
    // Without "Small Fonts" the window's own family is taken. findText() gives -1 when that is
    // missing too, and max() turns this into the first entry.
    cboFont->setCurrentIndex(small >= 0 ? small : std::max(0, cboFont->findText(font().family())));
    // Without any font families the list is empty; an item added to an empty combo box becomes the
    // current one, so Options() has a family to read.
    if (cboFont->currentText().isEmpty() && cboFont->count() == 0) cboFont->addItem(font().family());
    g->addWidget(caption(top, "Schriftart"), 2, 0);
    g->addWidget(cboFont, 2, 1, 1, 4);
    g->addWidget(caption(top, "Schriftgröße"), 3, 0);
    g->addWidget(edSizeF, 3, 1);
    g->addWidget(caption(top, "Pixel"), 3, 2);
    g->addWidget(caption(top, "Kontrast"), 4, 0);
    g->addWidget(edKontrast, 4, 1);
    g->addWidget(caption(top, "(0..255)"), 4, 2);
    g->addWidget(caption(top, "Top-Offset"), 5, 0);
    g->addWidget(edTopOffset, 5, 1);
    g->addWidget(caption(top, "Pixel"), 5, 2);
    auto check = [&](const char* name, const char* text, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(text), top);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        return c;
    };
    chkBold = check("chkBold", "Fett", false);
    chkPixel = check("chkPixel", "Pixelig", true);
    chkPixGrau = check("chkPixGrau", "Graustufen", false);
    chk8Bit = check("chk8Bit", "In 8 Bit Quetschen", false);
    g->addWidget(chkBold, 3, 3, 1, 2);
    g->addWidget(chkPixel, 4, 3, 1, 2);
    g->addWidget(chkPixGrau, 5, 3, 1, 2);
    g->addWidget(chk8Bit, 6, 3, 1, 2);
    auto* view = new QGroupBox(QStringLiteral("Ansicht"), top);
    view->setObjectName(QStringLiteral("grpAnsicht"));
    auto* vl = new QVBoxLayout(view);
    rbLCDNormal = new QRadioButton(QStringLiteral("Normal"), view);
    rbLCDNormal->setObjectName(QStringLiteral("rbLCDNormal"));
    rbLCDStretched = new QRadioButton(QStringLiteral("Gestretcht"), view);
    rbLCDStretched->setObjectName(QStringLiteral("rbLCDStretched"));
    rbLCDNormal->setChecked(true);
    vl->addWidget(rbLCDNormal);
    vl->addWidget(rbLCDStretched);
    g->addWidget(view, 1, 5, 3, 1);
    g->addWidget(caption(top, "Test Text"), 7, 0);
    memTest = new QPlainTextEdit(top);
    memTest->setObjectName(QStringLiteral("memTest"));
    memTest->setMaximumHeight(80);
    g->addWidget(memTest, 7, 1, 1, 5);
    col->addWidget(top);

    scrLCD = new QScrollArea(this);
    scrLCD->setObjectName(QStringLiteral("scrLCD"));
    imgLCD = new QLabel;
    imgLCD->setObjectName(QStringLiteral("imgLCD"));
    imgLCD->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label, which is why it was made without a parent.
    scrLCD->setWidget(imgLCD);
    scrLCD->setMinimumSize(680, 180);
    col->addWidget(scrLCD, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Schließe"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // As the default button it also answers Enter in the number fields, so Enter hides the window.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    bottom->addWidget(close);
    col->addLayout(bottom);

    auto redraw = [this] { RunReported(this, [this] { memTestChange(); }); };
    connect(memTest, &QPlainTextEdit::textChanged, this, redraw);
    for (QLineEdit* e : {edSizeX, edSizeY, edSizeF, edKontrast, edTopOffset})
        connect(e, &QLineEdit::textChanged, this, redraw);
    connect(cboFont, &QComboBox::currentTextChanged, this, redraw);
    // clicked comes from a click, not from setChecked(): code that sets one of these boxes has to
    // call memTestChange() itself.
    for (QCheckBox* c : {chkBold, chkPixel, chkPixGrau, chk8Bit}) connect(c, &QCheckBox::clicked, this, redraw);
    // One switch toggles both buttons, so the handler runs twice. It looks only at the present
    // state, so the second run changes nothing.
    for (QRadioButton* r : {rbLCDNormal, rbLCDStretched})
        connect(r, &QRadioButton::toggled, this, [this] { RunReported(this, [this] { rbLCDNormalChange(); }); });

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    adjustSize();
    if (owner) move(owner->geometry().center() - rect().center());
    memTestChange();
}

TfrmCalcLCD::~TfrmCalcLCD() = default;

// Check boxes count even while disabled: a ticked chk8Bit still sets squeeze after memTestChange()
// has greyed it out.
LcdPreviewOptions TfrmCalcLCD::Options() const {
    LcdPreviewOptions o;
    o.sizeX = LcdNumber(edSizeX->text());
    o.sizeY = LcdNumber(edSizeY->text());
    o.fontFamily = cboFont->currentText();
    o.fontHeight = LcdNumber(edSizeF->text(), 8);
    o.contrast = LcdNumber(edKontrast->text());
    o.topOffset = LcdNumber(edTopOffset->text());
    o.bold = chkBold->isChecked();
    o.pixel = chkPixel->isChecked();
    o.grey = chkPixGrau->isChecked();
    o.squeeze = chk8Bit->isChecked();
    const QString text = memTest->toPlainText();
    // split() on an empty text would give one empty line, so the list keeps its default then. A
    // text "A" with a line break after it gives two lines, "A" and an empty one.
    if (!text.isEmpty()) o.lines = text.split(u'\n');
    return o;
}

// The options are read once, so the enabled states and the picture come from the same values.
// Enabling or disabling a control emits none of the connected signals, so this method does not set
// itself off again.
void TfrmCalcLCD::memTestChange() {
    const LcdPreviewOptions o = Options();
    chk8Bit->setEnabled(LcdSqueezeAvailable(o));
    edKontrast->setEnabled(LcdContrastAvailable(o));
    const QImage preview = DrawLcdPreview(o);
    imgLCD->setPixmap(QPixmap::fromImage(preview));
    rbLCDNormalChange();
}

// Stretched, the scroll area fits the label to its view and the label scales the picture to fill
// it. Normal, the label has the picture's size and the area scrolls when that is larger than the
// view.
void TfrmCalcLCD::rbLCDNormalChange() {
    const bool stretched = rbLCDStretched->isChecked();
    imgLCD->setScaledContents(stretched);
    scrLCD->setWidgetResizable(stretched);
    // Without this the label would keep the size it had while stretched, or that of the previous
    // picture.
    if (!stretched) imgLCD->adjustSize();
}

}  // namespace vorak
