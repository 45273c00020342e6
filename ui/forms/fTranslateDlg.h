#pragma once
// "Import Texts": the language column and the file of a language-file import or export.
#include <QDialog>
#include <optional>

#include "ui/translateedit.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace vorak {

class TRadioGroup;

class TfrmTranslateDlg : public QDialog {
    Q_OBJECT
public:
    // forExport: the file need not exist, and choosing a column proposes "Lang_<col>.txt".
    TfrmTranslateDlg(QWidget* owner, bool forExport);

    TRadioGroup* rgrpLang;
    QLineEdit* edFile;
    QToolButton* spFile;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QString StartDir;  // where the file choice starts

    std::optional<TLangColumn> Column() const;
    QString FileName() const;

private:
    void rgrpLangClick();
    void spFileClick();
    bool forExport_;
};

}  // namespace vorak
