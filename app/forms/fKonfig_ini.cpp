// The configuration dialog's transfer between the configuration text and its fields.
// For now it carries the keys of the page "Sprache" and the database password; the other
// pages keep what they show.
#include <QLineEdit>

#include "app/forms/fKonfig.h"
#include "app/konfig.h"
#include "foundation/inifile.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {
QString blankWhenEmpty(const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s; }
}  // namespace

void TfrmKonfig::ReadIni(const QString& text, TKonfigRows rows) {
    TraceScope trace(QStringLiteral("TfrmKonfig.ReadIni"));
    const TIniFile ini(text);
    edCaption->setText(ini.ReadString(QStringLiteral("Programm"), QStringLiteral("Caption"), QString()));
    edScalForm->setText(QString::number(ini.ReadInteger(QStringLiteral("Programm"), QStringLiteral("ScaleFormular"), 100)));
    if (auto* pw = findChild<QLineEdit*>(QStringLiteral("edPasswort"))) {
        const QString value = ini.ReadString(QStringLiteral("DB"), QStringLiteral("Password"), QString());
        if (value != kPasswordMask) pw->setText(value);
    }
    if (rows == TKonfigRows::WithRows && tabGlobal->TabVisible() && MainDBConnected()) ReadSettingsRows();
}

void TfrmKonfig::WriteIni(QString& text, TKonfigRows rows) {
    TraceScope trace(QStringLiteral("TfrmKonfig.WriteIni"));
    TIniFile ini(text);
    ini.WriteString(QStringLiteral("Programm"), QStringLiteral("Caption"), blankWhenEmpty(edCaption->text()));
    ini.WriteInteger(QStringLiteral("Programm"), QStringLiteral("ScaleFormular"), ClampScalFormValue(edScalForm->text()));
    if (auto* pw = findChild<QLineEdit*>(QStringLiteral("edPasswort")))
        ini.WriteString(QStringLiteral("DB"), QStringLiteral("Password"), blankWhenEmpty(pw->text()));
    if (rows == TKonfigRows::WithRows && tabGlobal->TabVisible() && MainDBConnected()) WriteSettingsRows();
    text = ini.Text();
}

}  // namespace vorak
