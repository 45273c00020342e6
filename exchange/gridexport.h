#pragma once
// Exports of a list to CSV and XML: every field of every record of a dataset, in its order
// and with its filter. The CSV file quotes every value; the XML file holds one Data element
// per record under a root named after the page. The dataset's current record is the same
// afterwards, and its controls are held while the rows are walked.
//
//   const QByteArray csv = GridCsvText(*ds, /*onlyVisible=*/true);
//   WriteExportFile(file, csv);
#include <QByteArray>
#include <QString>

namespace vorak {

class TDataSet;
class TField;

// The text of a field as the exports write it: memo and blob contents as they are, the
// display text (format and text handlers) for every other kind.
QString ExportFieldText(const TField& field);

// The CSV file: byte-order mark, ";" between values, every value in double quotes (inner
// ones doubled), LF after every line; line 1 the field names. Fields named "Bild" (any case)
// are left out, and with onlyVisible also the fields the grid hides.
QByteArray GridCsvText(TDataSet& ds, bool onlyVisible);

// An XML name from text: a blank, and any character an XML name cannot hold there, becomes "_".
QString XmlName(const QString& text);
// An attribute value: & < > " as entities, CR as &#13; and LF as &#10;, the characters XML
// forbids left out.
QString XmlAttributeText(const QString& text);

// The XML file: the declaration, the root element rootName (made a name with XmlName) with
// the attribute DateTime, one Data element per record with one attribute per field except
// "Bild"; the root indented by 2, each level by 2 more, CR LF after every line, no BOM.
QByteArray GridXmlText(TDataSet& ds, const QString& rootName, const QString& dateTime);

// Writes bytes to file in one piece (a failed write leaves an older file whole); throws
// Exception on failure.
void WriteExportFile(const QString& file, const QByteArray& bytes);

}  // namespace vorak
