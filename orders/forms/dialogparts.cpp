/*
 * Registers an orders dialog as the top one, releases it again, and builds the button bar that
 * ends it with accept or reject.
 */
#include "orders/forms/dialogparts.h"

#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

namespace vorak {

void SetUpOrderDialog(QDialog* d) {
    TranslateDialog(d);
    SetFormFontHeight(d);
    ScaleForm(d, ScaleFormular());
    SetTopDialog(d);
}

void ReleaseOrderDialog(QDialog* d) {
    // Another dialog may have become the top one since; then its registration stays, and only the
    // dialog still registered clears it.
    if (TopDialog() == d) SetTopDialog(nullptr);
}

QHBoxLayout* OkCancelBar(QDialog* d, QPushButton*& ok, QPushButton*& cancel) {
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    ok = MakeNamed<QPushButton>(d, "btnOK");
    ok->setText(QStringLiteral("&OK"));
    ok->setDefault(true);
    cancel = MakeNamed<QPushButton>(d, "btnCancel");
    cancel->setText(QStringLiteral("&Abbruch"));
    bar->addWidget(ok);
    bar->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return bar;
}

}  // namespace vorak
