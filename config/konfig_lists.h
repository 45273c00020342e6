#pragma once
// Fixed lists of the configuration dialog: the choice lists of the page "Webabfrage", the
// language captions and the distributors' registration pages.
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

struct KonfigComboList {
    const char* combo;       // objectName of the combo box
    QStringList items;       // in order
    QString preselected;
};
// cboWebLandFarnell, cboWebLandMouser, cboWebWaehrungMouser, cboDigikeyWebWaehrung,
// cboDigikeyWebLocaleSite, cboDigikeyWebLang.
const std::vector<KonfigComboList>& KonfigComboLists();
const KonfigComboList* FindKonfigComboList(const QString& combo);

// The four captions of rgrpLanguage, choice 0 first.
QStringList KonfigLanguageCaptions();

struct KonfigRegisterLink {
    const char* control;  // the help label (memo on the Digi-Key page)
    const char* url;      // the registration page opened with StartBrowser
    const char* help;     // the help text shown
};
// Farnell, Nexar, Mouser, Digi-Key.
const std::vector<KonfigRegisterLink>& KonfigRegisterLinks();
const KonfigRegisterLink* FindKonfigRegisterLink(const QString& control);
// The OAuth callback address to register with Digi-Key.
QString DigikeyCallbackAddress();

}  // namespace vorak
