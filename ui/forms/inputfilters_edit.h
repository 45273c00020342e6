#pragma once
// Key filters of the number edits: edFloatKeyPress, edIntKeyPress, edFloatTimeKeyPress
// (typed characters) and edFloatKeyDown, edIntKeyDown, edCalcKeyDown (Enter evaluates the
// arithmetic). Installed as event filters on QLineEdit (TDBEdit included).
//
//   InstallNumberKeys(edPreis, NumberEdit::Float);       // KeyPress + KeyDown
//   InstallNumberKeys(edLagerX, NumberEdit::Integer);
//   InstallNumberKeys(edAufwand, NumberEdit::Effort);    // KeyPress only
#include <QChar>
#include <QObject>

#include "ui/inputfilters.h"

class QKeyEvent;
class QLineEdit;

namespace vorak {

class TField;

enum class NumberEdit { Float, Integer, Effort };

// The locale's separators, read on every key.
QChar LocaleDecimalSeparator();
QChar LocaleTimeSeparator();

// The character a key event types, with the control characters 1..31 taken from the key
// and Ctrl (Backspace 8, Tab 9, Enter 13, Ctrl+letter 1..26; Paste gives 22). A null
// character for keys that type nothing (arrows, Delete, F-keys).
QChar TypedCharacter(const QKeyEvent& e);

// The handlers; true when the key was consumed (dropped or replaced by the handler).
bool edFloatKeyPress(QLineEdit* edit, QKeyEvent* e);
bool edIntKeyPress(QLineEdit* edit, QKeyEvent* e);
bool edFloatTimeKeyPress(QLineEdit* edit, QKeyEvent* e);
bool edCalcKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
bool edFloatKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
bool edIntKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

class NumberKeyFilter : public QObject {
    Q_OBJECT
public:
    NumberKeyFilter(NumberEdit kind, QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NumberEdit kind_;
};

// Installs the filter of the kind (owned by the edit).
void InstallNumberKeys(QLineEdit* edit, NumberEdit kind);

// The data-aware edits the shared inputs go on: a date field a user enters (not the change
// stamps AendDatum/IDGUIDT), and an integer storage position (PosX, PosY, LagerPosX/Y/Z).
bool IsDateEditField(const TField& field);
bool IsPositionField(const TField& field);

// The shared inputs on every data-aware edit of form made by now: the date double click, the
// decimal number input on a float field, the integer input on a storage position, each chosen
// by the edit's field at the time of the key or click (its dataset may open later). An edit
// gets them once, so the pass runs again after later pages made their edits.
void InstallDataEditInputs(QObject* form);

// A data edit's typed character, checked against the characters of its field and the
// edit's property "ExtraValidChars" (read on every key); true when the key was dropped.
bool edFieldKeyPress(QLineEdit* edit, QKeyEvent* e, FieldChars kind);
// Installs edFieldKeyPress on a data edit (owned by the edit).
void InstallFieldKeys(QLineEdit* edit, FieldChars kind);

}  // namespace vorak
