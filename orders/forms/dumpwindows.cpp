/*
 * Registers the windows for the text dump by class name, each with a factory that builds one under
 * the owner it is given.
 */
#include "orders/forms/dumpwindows.h"

#include "database/connection.h"
#include "orders/forms/fBestellAenderung.h"
#include "orders/forms/fBestellDruck.h"
#include "orders/forms/fBestellMin.h"
#include "orders/forms/fExpBestNr.h"
#include "orders/forms/fStatus.h"
#include "orders/forms/fTelParam.h"
#include "ui/langfiles.h"

namespace vorak {

void RegisterOrdersDumpWindows() {
    // This entry has a second function, which returns the instance the class already keeps. The
    // cast gives that lambda the plain QWidget* return type. The row callback is empty, so a row
    // chosen in a window built here goes nowhere.
    RegisterLangDumpWindow(QStringLiteral("TfrmBestellMin"),
                           [](QWidget* o) { return new TfrmBestellMin(o, DB(), [](const TBestellMinRow&) {}); },
                           [] { return static_cast<QWidget*>(TfrmBestellMin::Instance()); });
    RegisterLangDumpWindow(QStringLiteral("TfrmTelParam"), [](QWidget* o) { return new TfrmTelParam(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmStatus"), [](QWidget* o) { return new TfrmStatus(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmExpBestNr"), [](QWidget* o) { return new TfrmExpBestNr(o, DB()); });
    RegisterLangDumpWindow(QStringLiteral("TfrmBestellAenderung"), [](QWidget* o) { return new TfrmBestellAenderung(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmBestellDruck"), [](QWidget* o) { return new TfrmBestellDruck(o, DB()); });
}

}  // namespace vorak
