#pragma once
// The read-only list window's prepared lists (inventory, stock movements, document
// versions, barcode test): their designed statements, the fields each list shows with
// labels and formats, the text handlers bound to its fields, the part column the window
// positions on and the name of the printed page. No widgets.
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

enum class ListQuery { Inventory, Movements, Documents, Barcodes };

// The designed SQL lines of the list's query (qry, qryLBew, qryDoku, qryBarc).
QStringList ListQuerySql(ListQuery q);
// The component name of the list's query.
QString ListQueryName(ListQuery q);

struct ListColumn {
    const char* name;
    const char* label;   // nullptr: the column name
    const char* format;  // nullptr: none
};
// The fields a list shows, in order; every other field of the list is hidden.
const std::vector<ListColumn>& ListShownFields(ListQuery q);

// The shared text handler a field of a list forwards to.
enum class ListText {
    JaNein,      // qJaNeinGetText
    Adr,         // qAdr_IDGetText
    AendDatum,   // qAendDatumGetText
    Art,         // qArtGetText
    Bemerkung,   // qBeschreibungGetText (detached for the printed page)
    Datum,       // qDatumGetText
    Haltbar,     // qDatumGetText
    Language,    // qslLanguageGetText, the option list named by the field's tag
    DokuStatus,  // qDokuStatusGetText
    Gehause,     // qBLagerGehause_IDGetText
    Handbuch,    // qHandbuchGetText
    Kiste,       // qBKisteKiste_IDGetText
    Bestellen,   // qBBewBestellen_IDGetText
    Projekt,     // qBBewProjekt_IDGetText
};
struct ListTextBinding {
    const char* field;
    ListText text;
    int tag;  // the UI text of Language's option list; 0 otherwise
};
const std::vector<ListTextBinding>& ListTextBindings(ListQuery q);

// The field a list is positioned on for a part: "BID" when the list has it, else
// "Bauteil_ID", else "" (the part is ignored).
QString ListLocateField(const QStringList& fieldNames);

// The printed page of a list: the temporary directory (with trailing "/"), the caption
// with blanks turned into "_" and without path characters, ".html".
QString ListPrintFileName(const QString& tempDir, const QString& caption);

}  // namespace vorak
