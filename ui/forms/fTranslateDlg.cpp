/*
 * Asks for a language column and a text file path before a language-file import or export. The
 * constructor fills one radio button per entry of LangColumns(), in that order, and Column() turns
 * the chosen index back into an entry, so both must go by the same list. Picking a button enables
 * OK and, for an export, proposes a file name. The file itself is neither opened nor checked here;
 * the answers wait in Column() and FileName() for the caller.
 */
#include "ui/forms/fTranslateDlg.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "foundation/dialogs.h"
#include "ui/forms/components.h"

namespace vorak {

TfrmTranslateDlg::TfrmTranslateDlg(QWidget* owner, bool forExport) : QDialog(owner), forExport_(forExport) {
    setObjectName(QStringLiteral("frmTranslateDlg"));
    setWindowTitle(forExport ? QStringLiteral("Export Languagefile") : QStringLiteral("Import Languagefile"));
    auto* col = new QVBoxLayout(this);
    rgrpLang = new TRadioGroup(this);
    rgrpLang->setObjectName(QStringLiteral("rgrpLang"));
    rgrpLang->setTitle(QStringLiteral("Select Language"));
    QStringList items;
    for (TLangColumn c : LangColumns()) items << LangColumnName(c);
    rgrpLang->setItems(items);
    rgrpLang->setColumns(3);
    col->addWidget(rgrpLang);
    auto* fileRow = new QHBoxLayout;
    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->setMinimumWidth(360);
    spFile = new QToolButton(this);
    spFile->setObjectName(QStringLiteral("spFile"));
    spFile->setText(QStringLiteral("..."));
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(spFile);
    col->addLayout(fileRow);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    col->addLayout(bar);
    // Connected after setItems(), since the buttons must exist by now. Changing the choice toggles
    // two buttons, one off and one on; reacting only to the one turned on runs the handler once
    // per change.
    for (int i = 0; i < rgrpLang->itemCount(); ++i)
        connect(rgrpLang->button(i), &QAbstractButton::toggled, this, [this](bool on) {
            if (on) rgrpLangClick();
        });
    connect(spFile, &QToolButton::clicked, this, [this] { spFileClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<TLangColumn> TfrmTranslateDlg::Column() const {
    const int i = rgrpLang->ItemIndex();
    if (i < 0 || i >= int(LangColumns().size())) return std::nullopt;
    return LangColumns()[size_t(i)];
}

QString TfrmTranslateDlg::FileName() const { return edFile->text().trimmed(); }

// OK depends on the column alone, so an accepted dialog can still have an empty FileName(). The
// proposed name goes only into an empty field; a path typed or picked before is kept.
void TfrmTranslateDlg::rgrpLangClick() {
    const std::optional<TLangColumn> c = Column();
    btnOK->setEnabled(c.has_value());
    if (c && forExport_ && edFile->text().isEmpty())
        edFile->setText(QStringLiteral("Lang_") + LangColumnName(*c) + QStringLiteral(".txt"));
}

// The choice starts from the path in the field, or from StartDir while the field is empty.
// Cancelling leaves the field as it was.
void TfrmTranslateDlg::spFileClick() {
    const QString start = edFile->text().isEmpty() ? StartDir : edFile->text();
    const QString filter = QStringLiteral("Text-Files|*.txt");
    const std::optional<QString> f = forExport_ ? Dialogs::instance().chooseSaveFile(windowTitle(), start, filter, QStringLiteral(".txt"))
                                                : Dialogs::instance().chooseOpenFile(windowTitle(), start, filter);
    if (f && !f->isEmpty()) edFile->setText(*f);
}

}  // namespace vorak
