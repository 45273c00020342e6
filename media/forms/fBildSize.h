#pragma once
// "Bild Größe": asks which size limit a large picture is shrunk to. Made for one question and
// freed afterwards.
//
//   std::optional<qint64> limit = TfrmBildSize::Ask(mainWindow, best);   // nothing: cancelled
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace vorak {

class TfrmBildSize : public QDialog {
    Q_OBJECT
public:
    // best: the size of the smaller encoding, shown in the text; it enables the larger limits.
    TfrmBildSize(QWidget* owner, qint64 best);
    ~TfrmBildSize() override;

    // The limit of the checked button.
    qint64 Limit() const;

    // Creates the dialog, runs it and frees it: the chosen limit, or nothing when cancelled.
    static std::optional<qint64> Ask(QWidget* owner, qint64 best);
    // Runs the dialog in place of exec() (tests answer it); returns the dialog's result.
    using Runner = std::function<int(TfrmBildSize&)>;
    static void SetRunner(Runner runner);

    QLabel* lbTxt = nullptr;
    QRadioButton *rb64 = nullptr, *rb128 = nullptr, *rb192 = nullptr, *rb1024 = nullptr;
    QWidget* panButtons = nullptr;
    QPushButton *Button1 = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The open size dialog, or nullptr.
extern QPointer<TfrmBildSize> frmBildSize;

}  // namespace vorak
