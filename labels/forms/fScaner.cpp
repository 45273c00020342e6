/*
 * Records what a keyboard-like scanner types and shows test codes to scan from the screen or from
 * a printed label. An event filter on the whole application takes the window's key presses, logs
 * them and gathers their characters as UTF-8 bytes in data_; when typing pauses, tmrShow has
 * ShowData rebuild the hex dump and the memo from data_. FormCreate builds the controls and starts
 * with an empty record, and each showing redraws the three code pictures. The visible tab decides
 * which code is captioned and printed.
 */
#include "labels/forms/fScaner.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/textencoding.h"
#include "foundation/uErrMessages.h"
#include "labels/barcodeencoder.h"
#include "labels/datamatrix.h"
#include "labels/forms/labelprinter_qt.h"
#include "labels/labeldevice.h"
#include "labels/labelprinter.h"
#include "labels/scandecoder.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/vkeys.h"

namespace vorak {

// The decimal number is padded to five places and the key name to twelve, so the columns line up
// in the monospaced log. Key 13 gives "KD: 0D 13", three blanks, the name and the shift state; the
// max keeps the count of blanks from going negative for longer numbers.
QString ScanerKeyDownLine(int key, quint32 shift) {
    const QString dec = QString::number(key);
    return QStringLiteral("KD: ") + QStringLiteral("%1").arg(key, 2, 16, QLatin1Char('0')).toUpper() + QLatin1Char(' ') + dec +
           QString(std::max(0, 5 - int(dec.size())), QLatin1Char(' ')) + KeyCodeToName(key).leftJustified(12) + QLatin1Char(' ') +
           ShiftStateToStr(shift);
}

// Returns a reference to the stored function, so assigning to it replaces the way the dialog is
// run; until then it is a modal exec().
std::function<void(TfrmScaner&)>& TfrmScaner::RunSeam() {
    static std::function<void(TfrmScaner&)> seam = [](TfrmScaner& w) { w.exec(); };
    return seam;
}

namespace {

QLabel* imageLabel(TTabSheet* tab, const char* name) {
    auto* img = new QLabel(tab);
    img->setObjectName(QLatin1String(name));
    img->setAlignment(Qt::AlignCenter);
    img->setMinimumSize(1, 1);
    // With the size ignored, a pixmap cannot push the layout. GeneratePic derives the pixmap from
    // the label's height, so a label that grew with its pixmap would feed back into the next
    // drawing.
    img->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* col = new QVBoxLayout(tab);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(img);
    return img;
}

// The key code the log shows: the virtual key where the program knows one, the letters and
// digits as their capitals and digits, the usual control keys; others as Qt gives them below 256.
int keyCodeOf(const QKeyEvent& e) {
    if (const int vk = VirtualKeyOf(e)) return vk;
    const int k = e.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    static const std::pair<int, int> keys[] = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Enter, 13},  {Qt::Key_Shift, 16},  {Qt::Key_Control, 17},
        {Qt::Key_Alt, 18},      {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},
        {Qt::Key_Insert, 45}};
    for (const auto& [qt, vk] : keys)
        if (k == qt) return vk;
    return k > 0 && k < 256 ? k : 0;
}

// Several modifiers add up, one bit each; the keypad flag has no counterpart here and is dropped.
quint32 shiftOf(Qt::KeyboardModifiers m) {
    quint32 s = 0;
    if (m & Qt::ShiftModifier) s |= ShiftBit(ssShift);
    if (m & Qt::ControlModifier) s |= ShiftBit(ssCtrl);
    if (m & Qt::AltModifier) s |= ShiftBit(ssAlt);
    if (m & Qt::MetaModifier) s |= ShiftBit(ssMeta);
    return s;
}

}  // namespace

// The device and the printer default to the program's main ones and are only pointed to, not
// owned. All three defaults are in place before FormCreate runs, though they are first used when
// the window is shown or prints.
TfrmScaner::TfrmScaner(QWidget* owner)
    : QDialog(owner), buildDatamatrix([](QImage& bitmap, const QString& text) { return DrawDatamatrix(bitmap, text); }),
      device(&MainLabelDevice()), printer(&MainLabelPrinter()) {
    FormCreate();
}

// The filter hangs on the application rather than on a child, so it is taken off before the
// controls it works with are destroyed.
TfrmScaner::~TfrmScaner() { qApp->removeEventFilter(this); }

void TfrmScaner::FormCreate() {
    setObjectName(QStringLiteral("frmScaner"));
    setWindowTitle(QStringLiteral("Scanner Analyse"));
    setProperty("HelpContext", 590);
    resize(1150, 542);
    setModal(true);

    auto* col = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    col->addLayout(bar);
    auto button = [this, bar](const char* name, const char* hint) {
        auto* b = MakeComponent<TSpeedButton>(this, QLatin1String(name), this);
        b->setToolTip(QString::fromUtf8(hint));
        b->setText(QString::fromUtf8(hint));
        bar->addWidget(b);
        return b;
    };
    // The button starts pressed, so recording runs from the opening on; while it is up,
    // FormKeyDown and FormUTF8KeyPress drop what they get.
    spConnect = button("spConnect", "Aufzeichnung Start/Stop");
    spConnect->setCheckable(true);
    spConnect->setDown(true);
    AttachPictureToggle(spConnect, TPictureToggle::Connect);  // spConnectPaint
    spClear = button("spClear", "Leere Aufzeichnung");
    spPrint = button("spPrint", "Drucken");
    lbCode = MakeComponent<QLabel>(this, QStringLiteral("lbCode"), this);
    lbCode->setTextInteractionFlags(Qt::NoTextInteraction);
    bar->addWidget(lbCode, 1);

    pgMain = MakeComponent<TPageControl>(this, QStringLiteral("pgMain"), this);
    tab2D = MakeComponent<TTabSheet>(this, QStringLiteral("tab2D"), pgMain, QStringLiteral("2D"));
    tab2DSonder = MakeComponent<TTabSheet>(this, QStringLiteral("tab2DSonder"), pgMain, QStringLiteral("2D-Sonderzeichen"));
    tab1D = MakeComponent<TTabSheet>(this, QStringLiteral("tab1D"), pgMain, QStringLiteral("1D"));
    img2D = imageLabel(tab2D, "img2D");
    img2DSonder = imageLabel(tab2DSonder, "img2DSonder");
    img1D = imageLabel(tab1D, "img1D");
    pgMain->setMinimumHeight(160);
    col->addWidget(pgMain, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    lbRaw = MakeComponent<QLabel>(this, QStringLiteral("lbRaw"), QStringLiteral("Rohdaten (KeyPress):"), left);
    lstRaw = MakeComponent<QListWidget>(this, QStringLiteral("lstRaw"), left);
    lbVorak = MakeComponent<QLabel>(this, QStringLiteral("lbVorak"), QStringLiteral("Vorak Daten:"), left);
    memVorak = MakeComponent<QPlainTextEdit>(this, QStringLiteral("memVorak"), left);
    memVorak->setReadOnly(true);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    lstRaw->setFont(mono);
    for (QWidget* w : {static_cast<QWidget*>(lbRaw), static_cast<QWidget*>(lstRaw), static_cast<QWidget*>(lbVorak),
                       static_cast<QWidget*>(memVorak)})
        leftCol->addWidget(w);
    auto* right = new QWidget(split);
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    lbKey = MakeComponent<QLabel>(this, QStringLiteral("lbKey"), QStringLiteral("Key Events (KeyDown/KresPress):"), right);
    logKey = MakeComponent<QListWidget>(this, QStringLiteral("logKey"), right);
    logKey->setFont(mono);
    rightCol->addWidget(lbKey);
    rightCol->addWidget(logKey);
    split->addWidget(left);
    split->addWidget(right);
    col->addWidget(split, 1);

    tmrShow = MakeComponent<QTimer>(this, QStringLiteral("tmrShow"), this);
    // The timer repeats, so tmrShowTimer has to stop it; otherwise the views would be rebuilt
    // every 100 ms.
    tmrShow->setInterval(100);
    tmrShow->setSingleShot(false);
    pop = MakeComponent<TPopupMenu>(this, QStringLiteral("pop"), this);
    mnCopy = MakeComponent<QAction>(this, QStringLiteral("mnCopy"), QStringLiteral("Kopiere in Zwischenablage"), this);
    pop->addAction(mnCopy);

    connect(spClear, &QAbstractButton::clicked, this, [this] { spClearClick(); });
    connect(spPrint, &QAbstractButton::clicked, this, [this] { spPrintClick(); });
    connect(pgMain, &QTabWidget::currentChanged, this, [this] { pgMainChange(); });
    connect(tmrShow, &QTimer::timeout, this, [this] { tmrShowTimer(); });
    connect(pop, &QMenu::aboutToShow, this, [this] { popPopup(); });
    connect(mnCopy, &QAction::triggered, this, [this] { mnCopyClick(); });
    for (QWidget* w : {static_cast<QWidget*>(lstRaw), static_cast<QWidget*>(memVorak), static_cast<QWidget*>(logKey),
                       static_cast<QWidget*>(img2D), static_cast<QWidget*>(img2DSonder), static_cast<QWidget*>(img1D)}) {
        QWidget* target = w;
        // A scroll area gets its mouse events through its viewport, so the filter has to sit
        // there, while the context menu signal still comes from the control itself.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) target = area->viewport();
        target->installEventFilter(this);
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
            // Set before popup(), because the menu's aboutToShow runs popPopup, which reads it.
            popCtrl_ = w;
            pop->popup(w->mapToGlobal(at));
        });
    }
    // key preview: every key of the window's controls comes here first
    qApp->installEventFilter(this);

    spClearClick();
    pgMain->setActivePage(tab2D);
    // Called by hand because a page that is already current sends no currentChanged, and the
    // caption would stay empty.
    pgMainChange();
    // the language file's texts, the program's font height and the scaling of every window
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    // Centring comes last, as the font height and the scaling before it can change the window's
    // size.
    if (QWidget* o = parentWidget()) move(o->geometry().center() - rect().center());
}

void TfrmScaner::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TfrmScaner::FormShow() {
    // the images have their size once the window is laid out
    if (layout()) layout()->activate();
    GeneratePic();
}

bool TfrmScaner::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // Presses are told apart by the address of their event only. A later press may get the
        // same address, so the release forgets the old one.
        case QEvent::KeyRelease: lastEvent_ = nullptr; break;
        case QEvent::KeyPress: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || w->window() != this) break;
            // the same press reaching the parents of its receiver
            if (event == lastEvent_ && lastReceiver_ && w->isAncestorOf(qobject_cast<QWidget*>(lastReceiver_.data()))) {
                lastReceiver_ = w;
                break;
            }
            lastEvent_ = event;
            lastReceiver_ = w;
            const auto* k = static_cast<QKeyEvent*>(event);
            FormKeyDown(keyCodeOf(*k), shiftOf(k->modifiers()));
            const QString ch = KeyCharOf(*k);
            if (!ch.isEmpty()) FormUTF8KeyPress(ch);
            break;
        }
        case QEvent::MouseButtonPress:
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // A click into a list or the memo arrives at the viewport; its parent, the scroll
                // area, is noted instead, since mnCopyClick compares with the controls themselves.
                QWidget* control = qobject_cast<QAbstractScrollArea*>(w->parentWidget()) ? w->parentWidget() : w;
                CtrlMouseDown(control);
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (auto* img = qobject_cast<QLabel*>(watched); img && (img == img2D || img == img2DSonder || img == img1D))
                imgDblClick(img);
            break;
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// Only logs the key. The scanned data comes from FormUTF8KeyPress, so keys without a character
// leave data_ as it is.
void TfrmScaner::FormKeyDown(int key, quint32 shift) {
    if (!spConnect->Down()) return;
    logKey->addItem(ScanerKeyDownLine(key, shift));
}

void TfrmScaner::FormUTF8KeyPress(const QString& ch) {
    if (!spConnect->Down() || ch.isEmpty()) return;
    logKey->addItem(ScanerKeyPressLine(ch));
    // Each character restarts the 100 ms, so a fast scan is shown once, after its last character,
    // and not rebuilt for every key. data_ takes the UTF-8 bytes: an "ä" adds two, C3 and A4.
    tmrShow->stop();
    data_ += ch.toUtf8();
    tmrShow->start();
}

// Any page other than the two tested falls back to the plain 2D code. The caption and the 2D print
// both ask here, so they agree with the visible tab.
QString TfrmScaner::shownCode() const {
    TTabSheet* tab = pgMain->ActivePage();
    if (tab == tab2DSonder) return ScanerCode2DSonder();
    if (tab == tab1D) return ScanerCode1D();
    return ScanerCode2D();
}

void TfrmScaner::pgMainChange() { lbCode->setText(ScanerCodeCaption(shownCode())); }

// data_ has to go together with the views, because ShowData builds from the whole of data_ and
// would bring the old keys back with the next scan.
void TfrmScaner::spClearClick() {
    data_.clear();
    logKey->clear();
    lstRaw->clear();
    memVorak->clear();
}

void TfrmScaner::tmrShowTimer() {
    tmrShow->stop();
    ShowData();
}

void TfrmScaner::ShowData() {
    lstRaw->clear();
    lstRaw->addItems(ScanerHexDump(data_));
    memVorak->setPlainText(ScanerMemoText(data_));
}

// Each 2D code is built twice: first on a scratch bitmap just to learn its count, then on one
// whose side is a whole multiple of n, that count plus 2. With a height of 160 and a count of 24,
// n is 26, 160 / 26 gives 6, and the side becomes 156.
void TfrmScaner::GeneratePic() {
    int h = img2D->height();
    auto draw = [this](QLabel* img, const QString& code, int& height, bool minimum) {
        QImage bitmap(100, 100, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        const int n = buildDatamatrix(bitmap, code) + 2;
        int size = (height / n) * n;
        // Below 3 pixels per unit the picture is forced to 3 and the page control made taller by
        // the difference. With height 60 and n = 26 the quotient is 2, so the side becomes 78 and
        // the minimum height rises by 18. height refers to h, so the next draw starts from 78.
        if (minimum && height / n < 3) {
            size = 3 * n;
            pgMain->setMinimumHeight(pgMain->height() + size - img2D->height());
            height = size;
        }
        size = std::max(size, 1);
        bitmap = QImage(size, size, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        buildDatamatrix(bitmap, code);
        img->setPixmap(QPixmap::fromImage(bitmap));
        return size;
    };
    // Drawn first because only this call may raise h; the plain 2D code then uses the enlarged
    // height, and its side sets the height of the 1D bars.
    draw(img2DSonder, ScanerCode2DSonder(), h, true);
    const int size = draw(img2D, ScanerCode2D(), h, false);

    const BarcodeSymbol s = EncodeBarcode(BarcodeKind::Interleaved2of5, ScanerCode1D());
    const int barHeight = std::max(1, size / 2);
    // When the encoding fails, the 1D picture stays as it was; the 2D pictures are already in
    // place.
    if (!s.ok()) return;
    const QImage bars = RenderLinear(s, 3, barHeight, 0);
    // The bars are rendered without a margin of their own, so 3 white pixels are added on every
    // side: 6 more in each direction, with the bars placed at 3, 3.
    QImage bitmap(bars.width() + 6, bars.height() + 6, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter p(&bitmap);
    p.drawImage(3, 3, bars);
    p.end();
    img1D->setPixmap(QPixmap::fromImage(bitmap));
}

void TfrmScaner::spPrintClick() {
    TTabSheet* tab = pgMain->ActivePage();
    if (tab == tab1D) {
        print1D();
        return;
    }
    printer->extraLength = DruckInfoEtikettAdd;  // "Zusätzliche Etikett Länge"
    printer->Print2DCode(shownCode(), QString());
}

// The 1D test code on the label printer: 8 mm high, 0.5 mm modules shrunk until it fits.
void TfrmScaner::print1D() {
    printer->SelectLabelPrinter();
    device->setPortrait();
    const bool ok = printer->printDialog ? printer->printDialog(*device) : Dialogs::instance().printDialog(*device);
    if (!ok) return;
    // Comes after the print dialog, so a number of copies set there is replaced by one.
    device->setCopies(1);
    printer->SetPaperLength(0);
    // Dots per millimetre, at 25.4 mm to the inch. At 203 dpi that is about 7.99, which makes the
    // height 64 dots and the starting module 4.
    const double ppmmX = device->resolutionX() / 25.4;
    const double ppmmY = device->resolutionY() / 25.4;
    const BarcodeSymbol s = EncodeBarcode(BarcodeKind::Interleaved2of5, ScanerCode1D());
    if (!s.ok()) {
        WriteLog(QStringLiteral("E: Barcode: ") + s.error, 0, clLogError);
        return;
    }
    const QRect paper = device->paperRect();
    const QRect printable = device->printableRect();
    const int height = int(std::lround(8 * ppmmY));
    // A module is a whole number of dots, so that all bars scale evenly, and at least 1. For a
    // code 100 modules wide on 380 printable dots, 4 gives 400 and is too wide; 3 gives 300, and
    // left becomes 40.
    int module = std::max(1, int(std::lround(0.5 * ppmmX)));
    while (module > 1 && s.width * module >= printable.width()) --module;
    const int width = s.width * module;
    const int left = (printable.width() - width) / 2;
    // The part of the paper that cannot be printed on is added to the bar height, so the bars fit
    // in full. The result is in tenths of a millimetre: 125 is logged as 12.5 mm.
    const int tenths = printer->SetPaperLength(height + (paper.height() - printable.height()));
    WriteLog(QStringLiteral("Printer: %1  DPI X %2  Y %3  PaperLen %4 mm")
                 .arg(device->printerName())
                 .arg(device->resolutionX())
                 .arg(device->resolutionY())
                 .arg(FormatFloat(QStringLiteral("0.#"), tenths / 10.0)),
             0, clNone);
    if (!device->begin()) return;
    // A job that has begun must be closed either way: end() after drawing, abort() when drawing or
    // end() throws.
    try {
        device->painter().drawImage(QRect(left, 0, width, height), RenderLinear(s, module, height, 0));
        device->end();
    } catch (const std::exception& e) {
        device->abort();
        TraceRaise(&e, QStringLiteral(" (spPrintClick)"));
    }
}

void TfrmScaner::CtrlMouseDown(QWidget* control) { popCtrl_ = control; }

void TfrmScaner::popPopup() { pop->setProperty("PopupComponent", QVariant::fromValue<QObject*>(popCtrl_.data())); }

// The form of the copy depends on popCtrl_: a list gives its rows joined by line feeds, the memo
// its text, an image label its picture. For any other control the clipboard stays unchanged.
void TfrmScaner::mnCopyClick() {
    QWidget* c = popCtrl_;
    if (!c) return;
    QClipboard* clip = QGuiApplication::clipboard();
    auto lines = [](QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out.join(QLatin1Char('\n'));
    };
    if (c == lstRaw) clip->setText(lines(lstRaw));
    else if (c == logKey) clip->setText(lines(logKey));
    else if (c == memVorak) clip->setText(memVorak->toPlainText());
    else if (auto* img = qobject_cast<QLabel*>(c)) imgDblClick(img);
}

// An image label that has no picture yet leaves the clipboard as it is.
void TfrmScaner::imgDblClick(QLabel* image) {
    const QPixmap pm = image->pixmap();
    if (!pm.isNull()) QGuiApplication::clipboard()->setImage(pm.toImage());
}

}  // namespace vorak
