// The own value of a distributor value, by the unit in the own parameter name.
#include "techdata/tecdataonline.h"

#include <gtest/gtest.h>

#include "foundation/numberformat.h"

using namespace vorak;

namespace {

TEST(WertText, UnitOfTheOwnName) {
    struct Case {
        const char* name;
        const char* value;
        const char* de;  // with "," as decimal separator
        const char* c;   // with "."
    };
    for (const Case& k : {Case{"Widerstand [\u2126]", "4.7 kOhms", "4,7k", "4.7k"}, Case{"Tol [%]", "±1%", "1", "1"},
                          Case{"Kapazität [F]", "100nF, 220nF", "100n", "100n"}, Case{"Spannung (V)", "50V", "50", "50"},
                          Case{"Bauform", "0805", "0805", "0805"}, Case{"X []", "5V", "5V", "5V"},
                          Case{"X [V", "5V", "5V", "5V"}, Case{"Strom [A]", "n/a", "n/a", "n/a"}}) {
        for (const char sep : {',', '.'}) {
            const QChar old = DecimalSeparator();
            SetDecimalSeparator(QLatin1Char(sep));
            EXPECT_EQ(WertText(QString::fromUtf8(k.name), QString::fromUtf8(k.value)),
                      QString::fromUtf8(sep == ',' ? k.de : k.c))
                << k.name << " " << k.value << " " << sep;
            SetDecimalSeparator(old);
        }
    }
}

}  // namespace
