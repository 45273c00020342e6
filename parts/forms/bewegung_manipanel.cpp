/*
 * Lays out the amount field between its two buttons and turns clicks and key presses into signals;
 * it changes no stock itself. Input is filtered on two paths: eventFilter judges single typed
 * characters before the field sees them, and the textChanged handler cleans whatever text arrives
 * in another way. Both use the current DecimalSeparator, so they agree on the separator.
 */
#include "parts/forms/bewegung_manipanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include "foundation/numberformat.h"
#include "parts/bewegung.h"

namespace vorak {

TStockManiPanel::TStockManiPanel(const QString& prefix, QWidget* parent) : QWidget(parent) {
    // Only the panel's own name is chosen by comparison; the controls below build theirs from
    // prefix directly.
    setObjectName(QStringLiteral("pan") + (prefix == QLatin1String("Lager") ? QStringLiteral("BLagerPM")
                                                                            : QStringLiteral("BKistePM")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    minus_ = new TBitBtn(this);
    minus_->setObjectName(QStringLiteral("btn") + prefix + QStringLiteral("ManiM"));
    minus_->setText(QStringLiteral("-"));
    minus_->setToolTip(QStringLiteral("Lagerbestand mit Minus manipulieren"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("ed") + prefix + QStringLiteral("Mani"));
    edit_->setToolTip(QStringLiteral("Lagerbestand mit Plus/Minus manipulieren"));
    plus_ = new TBitBtn(this);
    plus_->setObjectName(QStringLiteral("btn") + prefix + QStringLiteral("ManiP"));
    plus_->setText(QStringLiteral("+"));
    plus_->setToolTip(QStringLiteral("Lagerbestand mit Plus manipulieren"));
    layout->addWidget(minus_);
    layout->addWidget(edit_);
    layout->addWidget(plus_);

    edit_->installEventFilter(this);
    plus_->installEventFilter(this);
    connect(minus_, &QAbstractButton::clicked, this, &TStockManiPanel::minusRequested);
    connect(plus_, &QAbstractButton::clicked, this, &TStockManiPanel::plusRequested);
    // Pasted or dropped text passes the same filter as typed text.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // setText below emits textChanged again, and the flag makes that nested call return at
        // once.
        if (filtering_) return;
        const QString filtered = FilterAmountText(text, DecimalSeparator());
        if (filtered == text) return;
        filtering_ = true;
        // The cursor is read before setText moves it to the end, and limited to the shorter text:
        // position 5 in a text cut to 3 characters becomes 3.
        const int cursor = std::min<int>(edit_->cursorPosition(), filtered.size());
        edit_->setText(filtered);
        edit_->setCursorPosition(cursor);
        filtering_ = false;
    });
}

void TStockManiPanel::updateEnabling(bool readOnly, qint64 id, bool editing, double quantity) {
    const StockManiEnabled e = StockManiEnabling(readOnly, id, editing, quantity);
    plus_->setEnabled(e.plus);
    minus_->setEnabled(e.minus);
    edit_->setEnabled(e.field);
}

// Returning true swallows the event, so a dropped or operation key does not reach the field.
bool TStockManiPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;  // navigation, shortcuts (paste is filtered afterwards)
        const AmountKey k = FilterAmountKey(text.at(0), DecimalSeparator());
        switch (k.action) {
            case AmountKeyAction::RunMinus: emit minusRequested(); return true;
            case AmountKeyAction::RunPlus: emit plusRequested(); return true;
            case AmountKeyAction::Drop: return true;
            case AmountKeyAction::Insert:
                // An unchanged character, or a control character such as Backspace, is left to the
                // field's own key handling.
                if (k.ch == text.at(0) || k.ch.unicode() < 32) return false;
                // A replaced character is inserted by hand, as the key event still carries the old
                // one. With a comma as separator, a typed "." arrives here as ",".
                edit_->insert(QString(k.ch));
                return true;
        }
    }
    if (watched == plus_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A button's clicked signal comes from the left mouse button only, so the right one is
        // caught here.
        if (mouse->button() == Qt::RightButton && mouse->modifiers() == Qt::NoModifier) {
            emit plusRightClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vorak
