#pragma once
// The seven status buttons of the stock tab (spBKSFrei ... spBKSMengePruefen, captions
// F G L P N A M in the status colours). showStatus marks the row's status (data-change
// handling of dsBKiste); a click asks the page to set the status (spBKSClick).
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "ui/forms/statusbutton.h"

namespace vorak {

class TBKisteStatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit TBKisteStatusPanel(QWidget* parent = nullptr);

    const QList<TStatusButton*>& buttons() const { return buttons_; }
    TStatusButton* button(int status) const;

    // Marks the button of the status as down (none for an empty or unknown status).
    void showStatus(const QVariant& status);

    // spBKSClick: readOnly is qBKiste's read-only state, current the row's Status. When
    // read-only or the sender is none of the buttons only the shown state is restored;
    // otherwise setStatus is called with the button's Tag unless it equals the status.
    void spBKSClick(QObject* sender, bool readOnly, const QVariant& current,
                    const std::function<void(int)>& setStatus);

signals:
    void statusClicked(QObject* sender);

private:
    QList<TStatusButton*> buttons_;
};

}  // namespace vorak
