#pragma once
// Applying language texts to a window and dumping a window's texts (the template for
// translators). Keys: F (window caption), F.C (caption-like text), F.CHint, F.CItem n,
// F.C.Column_n, F.C_N (display label of field N of an in-memory dataset).
#include <QSqlDatabase>
#include <QWidget>

#include "ui/translatelist.h"

namespace vorak {

void ApplyTranslation(QWidget* form, const TLangList& list);
// Nothing at all happens when fileName names no file.
void TranslateFormFile(QWidget* form, const QString& fileName);
// Applies the window's rows of table "translate"; nothing without a valid connection.
void TranslateFormDB(QWidget* form, QSqlDatabase db, int dbType);
void SaveFormLanguage(QWidget* form, const QString& fileName);

}  // namespace vorak
