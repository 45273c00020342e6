#pragma once
// Numbered user-interface texts the schema code shows or writes. They come from the main
// window's text list (MainWindow().langText) once it exists; until then, and for numbers
// it does not know, the German defaults below apply.
#include <QString>

namespace vorak {

// 8 "Löschen", 9 "Wollen Sie wirklich den Datensatz löschen?", 10 "<Neuer Eintrag>",
// 57 "Bitte Bezeichnung eingeben!", 68 "Abbrechen",
// 69 "Wollen Sie wirklich die Eingabe abbrechen?", 70–73 the statistics labels.
QString SchemaLangText(int number);
QString SchemaLangTextDefault(int number);  // "" for unknown numbers

}  // namespace vorak
