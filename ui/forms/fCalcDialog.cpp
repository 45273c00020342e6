/*
 * Builds a one-line calculator whose edit is both input and display: "=" or Return replaces the
 * text with its evaluation, "C" empties it. SetValue fills the edit and Text reads it back as it
 * stands. Formatting and evaluating both use the locale's decimal separator, so a preset value and
 * a typed one are read in the same notation.
 */
#include "ui/forms/fCalcDialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/forms/inputfilters_edit.h"
#include "ui/inputfilters.h"

namespace vorak {

TfrmCalcDialog::TfrmCalcDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmCalcDialog"));
    setWindowTitle(QStringLiteral("Taschenrechner"));
    auto* col = new QVBoxLayout(this);
    edValue = new QLineEdit(this);
    edValue->setObjectName(QStringLiteral("edValue"));
    edValue->setAlignment(Qt::AlignRight);
    col->addWidget(edValue);
    auto* row = new QHBoxLayout;
    btnClear = new QPushButton(QStringLiteral("C"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnEquals = new QPushButton(QStringLiteral("="), this);
    btnEquals->setObjectName(QStringLiteral("btnEquals"));
    // Without an explicit default QDialog picks an auto-default button itself, and Return could
    // land on "C" or Close.
    btnEquals->setDefault(true);
    row->addWidget(btnClear);
    row->addWidget(btnEquals);
    col->addLayout(row);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    col->addWidget(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnEquals, &QPushButton::clicked, this, [this] { btnEqualsClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(edValue, &QLineEdit::returnPressed, this, [this] { btnEqualsClick(); });
}

void TfrmCalcDialog::SetValue(double v) { edValue->setText(FormatNumberEntry(v, LocaleDecimalSeparator())); }

QString TfrmCalcDialog::Text() const { return edValue->text(); }

void TfrmCalcDialog::btnEqualsClick() {
    const QString t = edValue->text().trimmed();
    // A blank entry is left alone, so the evaluation gets at least one character.
    if (t.isEmpty()) return;
    edValue->setText(CalcNumberEntry(t, LocaleDecimalSeparator()));
}

void TfrmCalcDialog::btnClearClick() { edValue->clear(); }

// Returned by reference: assigning to it replaces the way of showing for all later callers, until
// it is assigned again.
std::function<void(TfrmCalcDialog&)>& CalcDialogExecSeam() {
    static std::function<void(TfrmCalcDialog&)> seam = [](TfrmCalcDialog& d) { d.exec(); };
    return seam;
}

}  // namespace vorak
