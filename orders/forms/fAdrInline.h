#pragma once
// The frame of one contact kind: a borderless form filling a sub-page of pgAdr with the
// contacts of the current address that have this kind. It has the controls of "Kontakte"
// under their names (found in the frame, not in the main window) and the rules of
// ContactRules on its own qAdrK.
//
//   auto* f = new TfrmAdrInline(page, panel);
//   f->SetKontaktArtName("Service / Wartung");   // frame named "ServiceWartung"
//   f->SetKontaktArt(1);
#include <QWidget>
#include <memory>

namespace vorak {

class ContactRules;
class TBildStrip;
class TPageAdr;
class TZQuery;

class TfrmAdrInline : public QWidget {
    Q_OBJECT
public:
    TfrmAdrInline(TPageAdr* page, QWidget* parent);
    ~TfrmAdrInline() override;

    qint64 KontaktArt() const;
    void SetKontaktArt(qint64 kind);
    const QString& KontaktArtName() const { return kontaktArtName_; }
    // Keeps the letters of caption; the frame takes them as its name.
    void SetKontaktArtName(const QString& caption);

    ContactRules& Rules() { return *rules_; }
    TZQuery& qAdrK();

    // The record buttons on the frame's dataset.
    void spAKNewClick();
    void spAKSaveClick();
    // Cancels an edit; a new row's pictures are deleted first.
    void spAKAbortClick();
    // Cancels while editing, else deletes the contact (with the question).
    void spAKDeleteClick();
    // A new contact with the values of the current one (it stays in insert).
    void spAKCopyClick();
    // The move menu on the frame's dataset below the copy button.
    void spAKCopyMouseUp();
    // The document of the contact: choose a file (Handbuch, or HandbuchPDF for a "PDF"
    // button) and open it, by the main window's rules on the frame's dataset.
    void spHandbuch11Click(QObject* sender);
    void spHandbuch11ExecClick(QObject* sender);
    // The frame's contacts as an HTML list in the browser.
    void spAKPrintClick();
    // The frame's commands of a typed character; true when it is used up.
    bool FormUTF8KeyPress(QChar key);

    void FormShow();
    void FormNeuberechnung();
    // Saves a pending edit and the grid layout (also run by the destructor, once).
    void FormDestroy();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();

    TPageAdr* page_;
    std::unique_ptr<ContactRules> rules_;
    std::unique_ptr<TBildStrip> strip_;
    QString kontaktArtName_;
    bool destroyed_ = false;
};

}  // namespace vorak
