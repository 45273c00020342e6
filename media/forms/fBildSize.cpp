/*
 * Asks in a modal dialog which size limit a large picture is to be shrunk to. Ask builds the
 * dialog, lets exec() or an installed runner answer it, and turns the checked radio button into a
 * byte limit through Limit. The size passed in decides which of the larger choices are offered.
 * While a dialog exists, frmBildSize points to it.
 */
#include "media/forms/fBildSize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "media/pictureinsert.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

QPointer<TfrmBildSize> frmBildSize;

namespace {
// The slot is a function-local static, so it is constructed on first use, whatever the start-up
// order. Returning a reference lets SetRunner fill the same object that Ask reads.
TfrmBildSize::Runner& InstalledRunner() {
    static TfrmBildSize::Runner r;
    return r;
}
}  // namespace

TfrmBildSize::TfrmBildSize(QWidget* owner, qint64 best) : QDialog(owner) {
    frmBildSize = this;
    setObjectName(QStringLiteral("frmBildSize"));
    setWindowTitle(QStringLiteral("Bild Größe"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lbTxt = new QLabel(this);
    lbTxt->setObjectName(QStringLiteral("lbTxt"));
    lbTxt->setWordWrap(true);
    lbTxt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbTxt->setText(QStringLiteral("Das Bild ist sehr groß und sollte verkleinert werden, damit es optimiert zur "
                                  "gewünschten Auflösung nicht zu viel Speicher benötigt.\nGröße: %1\nAuf welche Größe "
                                  "soll es verkleinert werden? ")
                       .arg(best));
    layout->addWidget(lbTxt);
    auto radio = [&](const char* name, const char* caption) {
        auto* rb = new QRadioButton(QString::fromUtf8(caption), this);
        rb->setObjectName(QLatin1String(name));
        auto* row = new QHBoxLayout;
        row->addSpacing(50);
        row->addWidget(rb);
        row->addStretch();
        layout->addLayout(row);
        return rb;
    };
    rb64 = radio("rb64", "<= 64KB");
    rb128 = radio("rb128", "<= 128KB");
    rb192 = radio("rb192", "<= 192KB");
    rb1024 = radio("rb1024", "<= 1MB");
    rb64->setChecked(true);
    // A larger limit makes sense only for a picture that exceeds the limit before it. The
    // comparison is strict: a size equal to kPictureLimits[1] leaves rb192 disabled.
    rb192->setEnabled(best > kPictureLimits[1]);
    rb1024->setEnabled(best > kPictureLimits[2]);
    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    auto* buttons = new QHBoxLayout(panButtons);
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("OK"), panButtons);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbruch"), panButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(Button1);
    buttons->addWidget(btnCancel);
    layout->addWidget(panButtons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 220);
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
}

TfrmBildSize::~TfrmBildSize() {
    // A dialog created later may have taken over the pointer, which must then stay as it is.
    if (frmBildSize == this) frmBildSize = nullptr;
}

qint64 TfrmBildSize::Limit() const {
    // The order must match kPictureLimits, because index i picks both the button and its limit.
    // The array holds four buttons, so kPictureLimits may not have more entries.
    const QRadioButton* buttons[] = {rb64, rb128, rb192, rb1024};
    for (size_t i = 0; i < kPictureLimits.size(); ++i)
        if (buttons[i]->isChecked()) return kPictureLimits[i];
    return kPictureLimits[0];
}

void TfrmBildSize::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // the wrapped text first gets the lines it needs at this width
    layout()->activate();
    resize(width(), layout()->totalHeightForWidth(width()));
    // Laying out by hand brings the position of panButtons up to date before the next line reads
    // it. A bottom edge at 180 then gives a window height of 196.
    layout()->setGeometry(rect());
    resize(width(), panButtons->geometry().bottom() + 16);
}

std::optional<qint64> TfrmBildSize::Ask(QWidget* owner, qint64 best) {
    auto* dlg = new TfrmBildSize(owner, best);
    const int result = InstalledRunner() ? InstalledRunner()(*dlg) : dlg->exec();
    // The limit is read before the dialog and its radio buttons are deleted.
    const std::optional<qint64> limit = result == QDialog::Accepted ? std::optional<qint64>(dlg->Limit()) : std::nullopt;
    delete dlg;
    return limit;
}

void TfrmBildSize::SetRunner(Runner runner) { InstalledRunner() = std::move(runner); }

}  // namespace vorak
