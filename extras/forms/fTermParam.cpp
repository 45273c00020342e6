/*
 * Builds a modal dialog around four radio groups and translates between their indexes and a
 * TTerminalSettings. SetSettings selects the entries that match the given values, clicks then keep
 * the baud field and the OK button in step through BaudChanged and UpdateOK, and Settings turns
 * the indexes back into values. The baud group has one entry more than kBauds, and the index equal
 * to the list's size stands for the free number in edBaud.
 */
#include "ui/components.h"
#include "extras/forms/fTermParam.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "ui/colors.h"
#include "ui/forms/components.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The position here is also the radio index in rgrpBaud: 9600 is index 4, and index 9, one past
// the end, is the entry for a free number.
const QStringList kBauds{"600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

}  // namespace

// QDir::System is needed because device nodes are not regular files, so QDir::Files alone would
// leave them out. A pattern without a match adds nothing, so the list can be empty.
QStringList TfrmTermParam::SerialPorts() {
    QStringList out;
    const QDir dev(QStringLiteral("/dev"));
    for (const char* group : {"ttyS*", "ttyUSB*", "ttyAM*", "ttyACM*"})
        for (const QString& n : dev.entryList({QLatin1String(group)}, QDir::System | QDir::Files | QDir::Readable, QDir::Unsorted))
            out << QStringLiteral("/dev/") + n;
    return out;
}

std::function<bool(TfrmTermParam&)>& TfrmTermParam::Runner() {
    static std::function<bool(TfrmTermParam&)> run = [](TfrmTermParam& f) { return f.exec() == QDialog::Accepted; };
    return run;
}

TfrmTermParam::TfrmTermParam(QWidget* parent, const QStringList& ports) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTermParam"));
    setWindowTitle(QStringLiteral("Terminal Parameter"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    auto group = [&](const char* name, const char* caption, const QStringList& items, int columns) {
        auto* g = new TRadioGroup(this);
        g->setObjectName(QLatin1String(name));
        g->setTitle(QString::fromUtf8(caption));
        g->setItems(items);
        g->setColumns(columns);
        col->addWidget(g);
        return g;
    };
    rgrpPort = group("rgrpPort", "COM Port", ports, 2);
    spRefreshCOM = new TSpeedButton(this);
    spRefreshCOM->setObjectName(QStringLiteral("spRefreshCOM"));
    spRefreshCOM->setText(QStringLiteral("↻"));
    col->addWidget(spRefreshCOM);
    QStringList bauds = kBauds;
    bauds << GetLangText(146);
    rgrpBaud = group("rgrpBaud", "Baudrate", bauds, 2);
    edBaud = new QLineEdit(this);
    edBaud->setObjectName(QStringLiteral("edBaud"));
    edBaud->setMaxLength(8);
    edBaud->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), edBaud));
    col->addWidget(edBaud);
    rgrpParity = group("rgrpParity", "Parität", {"Kein (N)", "Gerade (E)", "Ungerade (O)"}, 1);
    rgrpStopBits = group("rgrpStopBits", "Stoppbits", {"1", "2"}, 2);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    col->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (TRadioGroup* g : {rgrpPort, rgrpBaud, rgrpParity, rgrpStopBits})
        for (int i = 0; i < g->itemCount(); ++i)
            connect(g->button(i), &QAbstractButton::clicked, this, [this] {
                BaudChanged();
                UpdateOK();
            });
    connect(spRefreshCOM, &QAbstractButton::clicked, this, [this] {
        // The choice is kept by name, because a device that appears or vanishes shifts the
        // indexes. If the port is gone, or none was chosen, indexOf gives -1 and UpdateOK disables
        // OK.
        const int i = rgrpPort->ItemIndex();
        const QString chosen = i >= 0 ? rgrpPort->Items().value(i) : QString();
        rgrpPort->setItems(SerialPorts());
        rgrpPort->setItemIndex(rgrpPort->Items().indexOf(chosen));
        for (int n = 0; n < rgrpPort->itemCount(); ++n)
            connect(rgrpPort->button(n), &QAbstractButton::clicked, this, [this] { UpdateOK(); });
        UpdateOK();
    });
    BaudChanged();
    UpdateOK();
    // the controls by name, for the language files and the text dump
    RegisterNamedChildren(this);
}

// Allows typing only for the extra entry. A listed rate is copied into the field; on a change to
// the extra entry the last text stays as a starting value, and with nothing chosen (-1) the field
// is read-only and keeps its text.
void TfrmTermParam::BaudChanged() {
    const int i = rgrpBaud->ItemIndex();
    const bool other = i == int(kBauds.size());
    edBaud->setReadOnly(!other);
    QPalette pal = edBaud->palette();
    pal.setColor(QPalette::Base, other ? palette().color(QPalette::Base) : ToQColor(ColorToRGB(clBtnFace)));
    edBaud->setPalette(pal);
    if (!other && i >= 0) edBaud->setText(kBauds.value(i));
}

void TfrmTermParam::UpdateOK() {
    btnOK->setEnabled(rgrpPort->ItemIndex() >= 0 && rgrpBaud->ItemIndex() >= 0 && rgrpParity->ItemIndex() >= 0 &&
                      rgrpStopBits->ItemIndex() >= 0);
}

void TfrmTermParam::SetSettings(const TTerminalSettings& s) {
    rgrpPort->setItemIndex(rgrpPort->Items().indexOf(s.Port));
    const int b = kBauds.indexOf(QString::number(s.Baudrate));
    rgrpBaud->setItemIndex(b >= 0 ? b : int(kBauds.size()));
    // The free number is written after this call: with 250000, b is -1, the group goes to index 9
    // and BaudChanged leaves the old text in place. With 9600, b is 4 and BaudChanged fills the
    // field itself.
    BaudChanged();
    if (b < 0) edBaud->setText(QString::number(s.Baudrate));
    // A stop bit count other than 1 or 2 matches no entry and leaves OK disabled, while an unknown
    // parity falls back to the first entry.
    rgrpStopBits->setItemIndex(rgrpStopBits->Items().indexOf(QString::number(s.StopBits)));
    rgrpParity->setItemIndex(s.Parity == QLatin1String("E") ? 1 : s.Parity == QLatin1String("O") ? 2 : 0);
    UpdateOK();
}

// Can be called with nothing chosen: value(-1) gives an empty port, the empty baud text takes the
// fallback rate and the clamp turns parity into N, but the stop bits become 0.
TTerminalSettings TfrmTermParam::Settings() const {
    TTerminalSettings s;
    s.Port = rgrpPort->Items().value(rgrpPort->ItemIndex());
    const int b = rgrpBaud->ItemIndex();
    bool ok = false;
    const int baud = (b == int(kBauds.size()) ? edBaud->text() : kBauds.value(b)).toInt(&ok);
    s.Baudrate = ok ? baud : 115200;
    s.StopBits = rgrpStopBits->ItemIndex() + 1;
    static const char* const parities[] = {"N", "E", "O"};
    s.Parity = QLatin1String(parities[std::clamp(rgrpParity->ItemIndex(), 0, 2)]);
    return s;
}

}  // namespace vorak
