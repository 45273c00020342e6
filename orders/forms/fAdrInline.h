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

    void FormShow();
    void FormNeuberechnung();
    // Saves a pending edit and the grid layout (also run by the destructor, once).
    void FormDestroy();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    TPageAdr* page_;
    std::unique_ptr<ContactRules> rules_;
    std::unique_ptr<TBildStrip> strip_;
    QString kontaktArtName_;
    bool destroyed_ = false;
};

}  // namespace vorak
