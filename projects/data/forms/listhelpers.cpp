/*
 * Gives forms a set of small steps for finding controls by name, setting combos without firing
 * their signals, and keeping part names and rows of a dataset in step. Controls are looked up
 * through FindComponent, so a label named by NameCaptionLabels and registered with its owner can
 * be addressed by name like the rest. Missing controls are mostly tolerated: a null combo, panel
 * or unmatched name ends the step quietly.
 */
#include "projects/data/forms/listhelpers.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>
#include <functional>

#include "database/dataset.h"
#include "orders/angebote.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"

namespace vorak {

void EnableNamed(const QObject* owner, const QString& name, bool on) {
    QObject* o = FindComponent(owner, name);
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
}

bool NamedButtonDown(const QObject* owner, const QString& name) {
    const auto* b = qobject_cast<TSpeedButton*>(FindComponent(owner, name));
    return b && b->Down();
}

// An id without an entry makes findData return -1, which leaves the combo with no selection rather
// than the old one.
void SelectComboData(QComboBox* combo, qint64 id) {
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(combo->findData(qlonglong(id)));
}

void ResetCombos(std::initializer_list<QComboBox*> combos) {
    for (QComboBox* c : combos)
        if (c && c->count() > 0) {
            const QSignalBlocker block(c);
            c->setCurrentIndex(0);
        }
}

void FillVariantCombo(QComboBox* combo, TZConnection& conn, qint64 part, qint64 variant) {
    if (!combo) return;
    const TCaseItems items = FillCaseItems(conn, part);
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < items.texts.size(); ++i) combo->addItem(items.texts[i], qlonglong(items.objects[i]));
    // Must come after the fill, because Qt selects the first item added to an empty combo; a
    // variant not in the list resets that to -1.
    combo->setCurrentIndex(combo->findData(qlonglong(variant)));
}

void WritePartNames(TDataSet& list) {
    FieldDisplay& fd = MainFieldDisplay();
    // Resolves one ID field into its text field; a missing or null ID, or an empty text, clears
    // the target so no name from an earlier ID stays behind.
    auto name = [&list](const char* idField, const char* target, const std::function<void(TField&, QString&)>& text) {
        TField* id = list.FindField(QLatin1String(idField));
        TField* out = list.FindField(QLatin1String(target));
        if (!out) return;
        QString t;
        if (id && !id->IsNull()) text(*id, t);
        if (t.isEmpty()) out->Clear();
        else out->SetAsString(t);
    };
    name("Bauteil_ID", "Bauteil", [&fd](TField& f, QString& t) { fd.qBauteil_IDGetText(f, t, true); });
    name("BauteilVariante_ID", "BauteilVariante", [&fd](TField& f, QString& t) { fd.qBauteilVariante_ID2GetText(f, t, true); });
}

std::optional<TAuswahlParams> PickPartBelow(const QWidget* button, qint64 part, qint64 variant, const QString& caption) {
    TAuswahlParams p;
    p.Mode = 1;
    p.BauteilID = int(part);
    p.VarianteID = int(variant);
    p.caption = !caption.isEmpty()                          ? caption
                : button && !button->toolTip().isEmpty() ? button->toolTip()
                                                         : QStringLiteral("Auswahl Bauteil");
    p.SuchText = AuswahlSuchText();
    if (button) p.topLeft = button->mapToGlobal(QPoint(0, button->height()));
    std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    // The search text is shared between calls and is written back only when the picker returns a
    // result, so a cancelled pick keeps the previous text.
    if (r) AuswahlSuchText() = r->SuchText;
    return r;
}

bool LocateAndCentreID(TDataSet& list, qint64 id) {
    // Zero and negative ids return before Locate is called, so the current row stays put.
    if (id <= 0 || !list.Locate(QStringLiteral("ID"), qlonglong(id))) return false;
    list.RequestCentreRow();
    return true;
}

namespace {

class ArrowKeysWhileEditing : public QObject {
public:
    ArrowKeysWhileEditing(QObject* parent, TDataSet* ds) : QObject(parent), ds_(ds) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
        // Returning true swallows the key, so arrows cannot change the combo unless the dataset is
        // being edited; with a null dataset every key passes.
        return arrow && ds_ && !Editing(*ds_);
    }

private:
    TDataSet* ds_;
};

}  // namespace

void GuardArrowKeysWhileBrowsing(QWidget* combo, TDataSet* list) {
    // The property prevents a second filter, so a later call with another list keeps the first
    // one.
    if (!combo || combo->property("arrowKeyGuard").toBool()) return;
    combo->installEventFilter(new ArrowKeysWhileEditing(combo, list));
    combo->setProperty("arrowKeyGuard", true);
}

void NameCaptionLabels(QObject* owner, QWidget* panel, CaptionNames names) {
    if (!panel) return;
    const QList<QLabel*> labels = panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (const auto& [caption, name] : names) {
        const QString text = QString::fromUtf8(caption);
        for (QLabel* l : labels)
            if (l->objectName().isEmpty() && l->text() == text) {
                // Naming a label takes it out of later matches: with two labels "Preis" and two
                // entries for that caption, the first entry names the first label and the second
                // entry the next, provided both names are free.
                if (!FindComponent(owner, QLatin1String(name))) {
                    l->setObjectName(QLatin1String(name));
                    RegisterComponent(owner, l);
                }
                break;
            }
    }
}

}  // namespace vorak
