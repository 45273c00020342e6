/*
 * Creates one checkable button per entry of BKisteStatusButtons and keeps the status value in its
 * "Tag" property, which links buttons and statuses both ways. The page passes a click on to
 * spBKSClick, which decides whether to call setStatus and then redraws the marks.
 */
#include "parts/forms/bkiste_statuspanel.h"

#include <QHBoxLayout>

#include "parts/bkiste.h"

namespace vorak {

TBKisteStatusPanel::TBKisteStatusPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const BKisteStatusButton& b : BKisteStatusButtons()) {
        auto* button = new TStatusButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString(b.caption));
        button->setToolTip(b.hint);
        button->setProperty("Tag", b.value);
        button->setCheckable(true);
        button->SetColor(b.color);
        layout->addWidget(button);
        buttons_ << button;
        connect(button, &QToolButton::clicked, this, [this, button] { emit statusClicked(button); });
    }
}

TStatusButton* TBKisteStatusPanel::button(int status) const {
    for (TStatusButton* b : buttons_)
        if (b->property("Tag").toInt() == status) return b;
    return nullptr;
}

void TBKisteStatusPanel::showStatus(const QVariant& status) {
    // A null variant converts to 0, so without this test an empty status could mark a button whose
    // Tag is 0.
    const bool set = status.isValid() && !status.isNull();
    for (TStatusButton* b : buttons_) b->setChecked(set && b->property("Tag").toInt() == status.toInt());
}

void TBKisteStatusPanel::spBKSClick(QObject* sender, bool readOnly, const QVariant& current,
                                    const std::function<void(int)>& setStatus) {
    auto* button = qobject_cast<TStatusButton*>(sender);
    if (readOnly || !button || !buttons_.contains(button)) {
        // A checkable button has already toggled itself when clicked is emitted, so the marks must
        // be put back even when nothing changes.
        showStatus(current);
        return;
    }
    const int tag = button->property("Tag").toInt();
    if (!current.isNull() && current.isValid() && current.toInt() == tag) {
        showStatus(current);
        return;
    }
    if (setStatus) setStatus(tag);
    showStatus(tag);
}

}  // namespace vorak
