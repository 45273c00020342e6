#pragma once
// The amount field with its "-" and "+" buttons of the variant sub-page (panBLagerPM:
// edLagerMani, btnLagerManiM, btnLagerManiP) and of the storage sub-page (panBKistePM:
// edKisteMani, btnKisteManiM, btnKisteManiP). Typing "+"/"-" runs the operation, "," and
// "." become the decimal separator, anything else but digits is dropped; pasted text goes
// through the same filter. The page connects the signals to its handlers.
#include <QLineEdit>
#include <QWidget>

#include "ui/forms/components.h"

namespace vorak {

class TStockManiPanel : public QWidget {
    Q_OBJECT
public:
    // prefix: "Lager" (variant sub-page) or "Kiste" (storage sub-page); names the controls.
    TStockManiPanel(const QString& prefix, QWidget* parent = nullptr);

    QLineEdit* amountEdit() const { return edit_; }
    TBitBtn* minusButton() const { return minus_; }
    TBitBtn* plusButton() const { return plus_; }
    QString amountText() const { return edit_->text(); }

    // edLagerManiChange / edKisteManiChange: enabling from the read-only mode, the current
    // variant or row (or its edit state) and the quantity.
    void updateEnabling(bool readOnly, qint64 id, bool editing, double quantity);

signals:
    void minusRequested();
    void plusRequested();
    void plusRightClicked();  // right mouse button released over "+" without modifiers

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    TBitBtn* minus_;
    TBitBtn* plus_;
    bool filtering_ = false;
};

}  // namespace vorak
