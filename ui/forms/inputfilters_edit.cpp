/*
 * Sends the key presses of line edits through shared rules for numbers and permitted characters.
 * Each key event becomes one typed character; a rule judges it against the edit's text and
 * selection, and the key then passes, is dropped or is replaced. Enter evaluates number entries
 * first. Throughout, returning true means the key is consumed and the edit does not see it.
 * Data-aware edits choose their rule at each key from the field they show.
 */
#include "ui/forms/inputfilters_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>

#include "database/dataset.h"
#include "foundation/guardedrun.h"
#include "ui/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/inputfilters.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

QChar LocaleDecimalSeparator() {
    const QString p = QLocale().decimalPoint();
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

// Takes the first character of the short time format that is no letter, quote or space: "HH:mm"
// gives ':' and "H.mm" gives '.'. A format without one falls back to ':'.
QChar LocaleTimeSeparator() {
    const QString f = QLocale().timeFormat(QLocale::ShortFormat);
    for (QChar c : f)
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) return c;
    return QLatin1Char(':');
}

// Translates a key event into the character codes the rules expect, with control codes for editing
// keys: Backspace is 8, Enter 13, Ctrl+C 3. Paste is tested first so that each paste shortcut of
// the platform gives 22, not just Ctrl+V. A null QChar means that nothing was typed.
QChar TypedCharacter(const QKeyEvent& e) {
    if (e.matches(QKeySequence::Paste)) return QChar(22);
    switch (e.key()) {
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab: return QChar(9);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    default: break;
    }
    if ((e.modifiers() & Qt::ControlModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
        return QChar(e.key() - Qt::Key_A + 1);
    const QString t = e.text();
    if (t.isEmpty() || t.at(0).unicode() < 32 || t.at(0).unicode() == 127) return QChar();
    return t.at(0);
}

namespace {

KeyContext ContextOf(const QLineEdit* edit) {
    KeyContext ctx;
    ctx.text = edit->text();
    // With a selection the cursor may stand at either end, so the start is taken from the
    // selection itself.
    if (edit->hasSelectedText()) {
        ctx.selStart = edit->selectionStart();
        ctx.selLength = int(edit->selectedText().size());
    } else {
        ctx.selStart = edit->cursorPosition();
    }
    ctx.decimalSeparator = LocaleDecimalSeparator();
    ctx.timeSeparator = LocaleTimeSeparator();
    return ctx;
}

// Applies a decision: dropped keys are consumed, a replaced character is inserted here.
bool Apply(QLineEdit* edit, QChar typed, const std::optional<QChar>& decision) {
    // No character means refused: reporting the key as handled drops it. An unchanged character is
    // left to the edit, while a different one goes in by insert, which also overwrites the
    // selection.
    if (!decision) return true;
    if (*decision == typed) return false;
    edit->insert(QString(*decision));
    return true;
}

using KeyRule = std::optional<QChar> (*)(const KeyContext&, QChar);

// Common path of the three number rules. With convertPaste, a paste bypasses the rule; otherwise
// its code 22 is judged like any other character.
bool FilterKey(QLineEdit* edit, QKeyEvent* e, KeyRule rule, bool convertPaste) {
    if (!edit || !e) return false;
    const QChar typed = TypedCharacter(*e);
    if (typed.isNull()) return false;  // navigation and function keys type nothing
    if (typed.unicode() == 22 && convertPaste) {
        if (QClipboard* cb = QGuiApplication::clipboard()) {
            const QString text = cb->text();
            const QString converted = ConvertPasteText(text, LocaleDecimalSeparator());
            // The conversion changes the clipboard itself, because the edit reads from there right
            // afterwards. It is written only when the text differs.
            if (converted != text) cb->setText(converted);
        }
        return false;  // the edit pastes as usual
    }
    return Apply(edit, typed, rule(ContextOf(edit), typed));
}

QLineEdit* AsEdit(QObject* o) { return qobject_cast<QLineEdit*>(o); }

}  // namespace

bool edFloatKeyPress(QLineEdit* edit, QKeyEvent* e) { return FilterKey(edit, e, &FilterFloatKey, true); }
bool edIntKeyPress(QLineEdit* edit, QKeyEvent* e) { return FilterKey(edit, e, &FilterIntKey, false); }
bool edFloatTimeKeyPress(QLineEdit* edit, QKeyEvent* e) { return FilterKey(edit, e, &FilterFloatTimeKey, false); }

// Handles Enter alone: replaces the entry with its evaluated result and sets key to 0 to mark it
// as used. Other keys return false untouched.
bool edCalcKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QLineEdit* edit = AsEdit(sender);
    if (!edit) return false;
    const QString result = CalcNumberEntry(edit->text(), LocaleDecimalSeparator());
    if (result != edit->text()) {
        // typed-in replacement, so data-aware edits take the value as user input
        edit->selectAll();
        edit->insert(result);
    }
    key = 0;
    return true;
}

bool edFloatKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    return edCalcKeyDown(sender, key, shift);
}

bool edIntKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QLineEdit* edit = AsEdit(sender);
    if (!edit) return false;
    // Evaluation comes before rounding, so the result is rounded and not the typed expression. The
    // call sets key to 0, which is why Enter is tested above and not after it.
    edCalcKeyDown(sender, key, shift);
    const QString rounded = RoundNumberEntry(edit->text(), LocaleDecimalSeparator());
    if (rounded != edit->text()) {
        edit->selectAll();
        edit->insert(rounded);
    }
    key = 0;
    return true;
}

NumberKeyFilter::NumberKeyFilter(NumberEdit kind, QObject* parent) : QObject(parent), kind_(kind) {}

// Enter is offered to the evaluating handler first, other keys go on to the character rule. The
// Effort kind has no evaluation, so there Enter reaches the rule as character 13.
bool NumberKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    QLineEdit* edit = AsEdit(watched);
    if (!edit) return false;
    // A copy, so setting it to 0 leaves the event itself unchanged for whoever sees it next.
    int key = e->key();
    switch (kind_) {
    case NumberEdit::Float:
        if (edFloatKeyDown(edit, key, e->modifiers())) return true;
        return edFloatKeyPress(edit, e);
    case NumberEdit::Integer:
        if (edIntKeyDown(edit, key, e->modifiers())) return true;
        return edIntKeyPress(edit, e);
    case NumberEdit::Effort:
        return edFloatTimeKeyPress(edit, e);
    }
    return false;
}

// The filter is a child of the edit and is deleted with it. Each call adds another filter.
void InstallNumberKeys(QLineEdit* edit, NumberEdit kind) {
    if (!edit) return;
    edit->installEventFilter(new NumberKeyFilter(kind, edit));
}

// Only accepts or refuses, without replacing. Control codes such as 8 for Backspace are judged
// too, so FieldKeyValid must accept them for editing to work. The extra characters are read at
// each key and may change after installation.
bool edFieldKeyPress(QLineEdit* edit, QKeyEvent* e, FieldChars kind) {
    if (!edit || !e) return false;
    const QChar typed = TypedCharacter(*e);
    if (typed.isNull()) return false;
    return !FieldKeyValid(kind, typed, LocaleDecimalSeparator(), edit->property("ExtraValidChars").toString());
}

namespace {
class FieldKeyFilter : public QObject {
public:
    FieldKeyFilter(FieldChars kind, QObject* parent) : QObject(parent), kind_(kind) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        return edFieldKeyPress(AsEdit(watched), static_cast<QKeyEvent*>(event), kind_);
    }

private:
    FieldChars kind_;
};
}  // namespace

void InstallFieldKeys(QLineEdit* edit, FieldChars kind) {
    if (edit) edit->installEventFilter(new FieldKeyFilter(kind, edit));
}

namespace {

bool NamedAny(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Needs a date type and a name outside the two exceptions; names compare without regard to case.
bool IsDateEditField(const TField& field) {
    switch (field.DataType()) {
        case TFieldKind::Date: case TFieldKind::DateTime: case TFieldKind::TimeStamp: break;
        default: return false;
    }
    return !NamedAny(field.FieldName(), {"AendDatum", "IDGUIDT"});
}

// Both tests must hold: a whole-number type and one of the listed names. A Float field called PosX
// is no position field here.
bool IsPositionField(const TField& field) {
    switch (field.DataType()) {
        case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::Largeint: break;
        default: return false;
    }
    return NamedAny(field.FieldName(), {"PosX", "PosY", "LagerPosX", "LagerPosY", "LagerPosZ"});
}

namespace {

// The shared inputs of a data-aware edit, chosen by the field it shows at the time of the
// key or click: its dataset may open, and its fields appear, after the filter was installed.
class DataEditInputFilter : public QObject {
public:
    // The two number filters are members called directly and never installed, so they get no
    // parent; a parent would try to delete them as well.
    explicit DataEditInputFilter(QObject* parent)
        : QObject(parent), decimal_(NumberEdit::Float, nullptr), whole_(NumberEdit::Integer, nullptr) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::KeyPress && t != QEvent::MouseButtonDblClick) return QObject::eventFilter(watched, event);
        auto* e = qobject_cast<TDBEdit*>(watched);
        TField* f = e ? e->Field() : nullptr;
        if (!f) return QObject::eventFilter(watched, event);
        if (t == QEvent::MouseButtonDblClick) {
            // The double click continues to the edit even after the date handler ran.
            if (IsDateEditField(*f)) RunReported(watched, [&] { dbedDatumDblClick(f, true); });
            return QObject::eventFilter(watched, event);
        }
        // prices and quantities take either decimal mark, pasted numbers converted, Enter
        // evaluates; storage positions round to whole numbers
        NumberKeyFilter* keys = f->DataType() == TFieldKind::Float ? &decimal_ : IsPositionField(*f) ? &whole_ : nullptr;
        if (!keys) return QObject::eventFilter(watched, event);
        const bool taken = keys->eventFilter(watched, event);
        // Enter, once the text is evaluated, still reaches the edit: it stores the value
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return false;
        return taken;
    }

private:
    NumberKeyFilter decimal_;
    NumberKeyFilter whole_;
};

}  // namespace

// Can be called again after controls were added: the sharedInputs property marks edits already
// served, so none gets a second filter and evaluates its keys twice.
void InstallDataEditInputs(QObject* form) {
    for (QObject* o : OwnedComponents(form)) {
        auto* e = qobject_cast<TDBEdit*>(o);
        if (!e || e->property("sharedInputs").toBool()) continue;
        e->setProperty("sharedInputs", true);
        e->installEventFilter(new DataEditInputFilter(e));
    }
}

}  // namespace vorak
