#pragma once
// What the global-change dialog of an order (TfrmBestellAenderung) hands back: read after
// it closes, by the orders page and by tests.
#include <QDate>
#include <QString>

namespace vorak {

struct BestellAenderungResult {
    int modalResult = 0;  // 1 = OK
    int status = 0;       // the state chosen with the status buttons
    bool aendStatus = false, aendArchiv = false, aendAuftrag = false, aendTermin1 = false, aendTermin2 = false,
         aendFracht = false, aendBemerkung = false;
    bool archiv = false;  // chkArchiv
    QString auftrag, fracht, bemerkung;
    QDate termin1, termin2;  // invalid = no date
    bool alleSichtbare = false;

    bool AnyChange() const {
        return aendStatus || aendArchiv || aendAuftrag || aendTermin1 || aendTermin2 || aendFracht || aendBemerkung;
    }
};

}  // namespace vorak
