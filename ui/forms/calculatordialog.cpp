/*
 * Lets the user type an arithmetic entry below which the evaluated value is shown live. The
 * preview and the returned number both come from EvaluateNumberEntry on the current text, so the
 * label shows the value the caller will get, as FormatNumberEntry writes it.
 */
#include "ui/forms/calculatordialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/numberformat.h"
#include "ui/inputfilters.h"

namespace vorak {

std::optional<double> RunCalculatorDialog(QWidget* parent, const QString& caption, double value) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("frmRechner"));
    dlg.setWindowTitle(caption);
    auto* column = new QVBoxLayout(&dlg);
    auto* edit = new QLineEdit(&dlg);
    edit->setObjectName(QStringLiteral("edRechner"));
    edit->setText(FormatNumberEntry(value, DecimalSeparator()));
    auto* result = new QLabel(&dlg);
    result->setObjectName(QStringLiteral("lbRechner"));
    auto show = [edit, result] {
        result->setText(QStringLiteral("= ") + FormatNumberEntry(EvaluateNumberEntry(edit->text()), DecimalSeparator()));
    };
    QObject::connect(edit, &QLineEdit::textChanged, &dlg, show);
    // The first setText ran before textChanged was connected, so the first preview is made by
    // hand.
    show();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    column->addWidget(edit);
    column->addWidget(result);
    column->addWidget(buttons);
    // Closing the window also counts as a rejection.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return EvaluateNumberEntry(edit->text());
}

}  // namespace vorak
