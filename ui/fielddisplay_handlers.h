#pragma once
// The main window's shared field text handlers (qJaNeinGetText, qDatumSetText, ...),
// bound as OnGetText/OnSetText of dataset fields. The rules are the pure functions of
// ui/fielddisplay.h; this class adds the state they read: UI texts, the date format,
// the reference caches and the look-ups other pages provide.
//
//   FieldDisplay& fd = MainFieldDisplay();
//   fd.BindFieldText(qBauteil->FindField("Beschreibung"), FieldText::Beschreibung);
//   fd.ClearVariantCaches();   // owners of the data, before posting a part or variant
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "database/dataset.h"
#include "ui/fielddisplay.h"

namespace vorak {

enum class FieldText {
    JaNein,              // qJaNeinGetText + qJaNeinSetText
    JaNeinDisplay,       // qJaNeinGetText only
    AendDatum,           // qAendDatumGetText
    IDGUIDT,             // qIDGUIDTGetText
    Datum,               // qDatumGetText + qDatumSetText
    DatumDisplay,        // qDatumGetText only
    Art,                 // qArtGetText
    slLanguage,          // qslLanguageGetText (the field's tag names the option list)
    Adr_ID,              // qAdr_IDGetText
    BestellProjekt_ID,   // qBestellProjekt_IDGetText
    Bauteil_ID,          // qBauteil_IDGetText
    BauteilVariante_ID,  // qBauteilVariante_IDGetText (long form)
    BauteilVariante_ID2, // qBauteilVariante_ID2GetText (short form)
    BauteilKiste_ID,     // qBauteilKiste_IDGetText
    Handbuch,            // qHandbuchGetText + qHandbuchSetText
    HandbuchDisplay,     // qHandbuchGetText only
    Beschreibung,        // qBeschreibungGetText
    TDValue,             // qTDValueGetText
    HistStatus,          // qHistStatusGetText
    HistFStatus,         // qHistFStatusGetText
    HistProjekt_ID,      // qHistProjekt_IDGetText
};

class FieldDisplay {
public:
    FieldDisplay();

    // ---- state read by the handlers ----
    // The UI text list (slLanguage); nullptr uses the built-in texts.
    void SetLanguage(const QStringList* slLanguage) { slLanguage_ = slLanguage; }
    QString LangText(int n) const;     // with escapes expanded
    QString LangEntry(int n) const;    // the raw entry (option lists)
    QString DateFormat = QStringLiteral("dd.mm.yyyy");

    // Cache queries run on this connection (default: the main database).
    void SetConnection(TZConnection* conn);
    FieldTextCaches& Caches() { return caches_; }
    void ClearVariantCaches() { caches_.ClearVariantCaches(); }
    void ClearPartNameCache() { caches_.ClearPartNameCache(); }

    // Look-ups of other pages (empty until those pages set them).
    std::function<bool()> OrdersArchiveShown;                    // the orders page's archive switch
    FieldTextCaches::PartFallbacks PartFallbacks;                // cboBestellBauteil, cboProjektBauteil, qBauteil
    std::function<std::optional<QString>(qint64)> cboBestellProjektText;
    std::function<std::optional<QString>(qint64)> cboProjektText;  // the history page's project combo
    HistButtonLookup HistButtons;                                 // the history lists' status buttons
    IdTextCache AdrMainList, AdrContactList;                     // filled by cboAdrAllFill
    std::function<void()> cboAdrAllFill;
    IdTextCache slKisteLagerNr;                                  // filled by FillslKisteLagerNr
    std::function<void()> FillslKisteLagerNr;
    std::function<QString(const QString&, bool)> ExpandLinkPath; // default: unchanged
    std::function<QString(const QString&)> ShortenLinkPath;      // default: unchanged

    // ---- the handlers ----
    void qJaNeinGetText(TField& f, QString& text, bool displayText);
    void qJaNeinSetText(TField& f, const QString& text);
    void qAendDatumGetText(TField& f, QString& text, bool displayText);
    void qIDGUIDTGetText(TField& f, QString& text, bool displayText);
    void qDatumGetText(TField& f, QString& text, bool displayText);
    void qDatumSetText(TField& f, const QString& text);
    void qArtGetText(TField& f, QString& text, bool displayText);
    void qslLanguageGetText(TField& f, QString& text, bool displayText);
    void qAdr_IDGetText(TField& f, QString& text, bool displayText);
    void qBestellProjekt_IDGetText(TField& f, QString& text, bool displayText);
    void qBauteil_IDGetText(TField& f, QString& text, bool displayText);
    void qBauteilVariante_IDGetText(TField& f, QString& text, bool displayText);
    void qBauteilVariante_ID2GetText(TField& f, QString& text, bool displayText);
    void qBauteilKiste_IDGetText(TField& f, QString& text, bool displayText);
    void qHandbuchGetText(TField& f, QString& text, bool displayText);
    void qHandbuchSetText(TField& f, const QString& text);
    void qBeschreibungGetText(TField& f, QString& text, bool displayText);
    void qTDValueGetText(TField& f, QString& text, bool displayText);
    void qHistStatusGetText(TField& f, QString& text, bool displayText);
    void qHistFStatusGetText(TField& f, QString& text, bool displayText);
    void qHistProjekt_IDGetText(TField& f, QString& text, bool displayText);

    // Binds the handler(s) of kind to the field (nothing for nullptr).
    void BindFieldText(TField* f, FieldText kind);
    // By name; false when the dataset has no such field.
    bool BindFieldText(TDataSet& ds, const QString& fieldName, FieldText kind);

private:
    const QStringList* slLanguage_ = nullptr;
    FieldTextCaches caches_;
    TZConnection* conn_ = nullptr;
};

// The main window's instance.
FieldDisplay& MainFieldDisplay();

// True when the dataset has no record, the first record being inserted counting as one.
bool NoRecords(const TDataSet& ds);

// Puts the dataset into Edit unless it is editing or inserting.
void EditIfBrowsing(TDataSet& ds);

}  // namespace vorak
