/*
 * Builds a small tool window with two label and combo box pairs above OK and Abbruch. The
 * constructor creates and names the widgets, then has them translated and scaled; showEvent fits
 * the size to the visible fields and centres the dialog over the parent's window. A caller that
 * needs the second pair makes lb2 and ed2 visible before showing the dialog.
 */
#include "ui/forms/fEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/forms/statusbutton.h"

namespace vorak {

TfrmEdit::TfrmEdit(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Edit"));
    setWindowFlag(Qt::Tool, true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    auto makeEdit = [this](const char* name) {
        auto* e = new QComboBox(this);
        e->setObjectName(QLatin1String(name));
        e->setEditable(true);
        // Return in the field must not add the typed text to the list of proposals.
        e->setInsertPolicy(QComboBox::NoInsert);
        e->setMinimumWidth(320);
        e->clear();
        e->setEditText(QString());
        return e;
    };
    lb1 = new QLabel(this);
    lb1->setObjectName(QStringLiteral("lb1"));
    ed1 = makeEdit("ed1");
    lb2 = new QLabel(this);
    lb2->setObjectName(QStringLiteral("lb2"));
    ed2 = makeEdit("ed2");
    lb2->setVisible(false);
    ed2->setVisible(false);
    layout->addWidget(lb1);
    layout->addWidget(ed1);
    layout->addWidget(lb2);
    layout->addWidget(ed2);

    panBtn = new QWidget(this);
    panBtn->setObjectName(QStringLiteral("panBtn"));
    auto* buttons = new QHBoxLayout(panBtn);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), panBtn);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAbbruch = new QPushButton(QStringLiteral("Abbruch"), panBtn);
    btnAbbruch->setObjectName(QStringLiteral("btnAbbruch"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAbbruch);
    layout->addWidget(panBtn);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbruch, &QPushButton::clicked, this, &QDialog::reject);

    // Runs once the children exist and carry their names, because unnamed children are not
    // registered.
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
}

void TfrmEdit::showEvent(QShowEvent* event) {
    // Hidden second fields leave no gap above the buttons.
    adjustSize();
    // Needs the size set by adjustSize: with the parent's centre at (500, 400) and a dialog of 340
    // x 120, whose centre is (169, 59), the corner goes to (331, 341).
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

}  // namespace vorak
