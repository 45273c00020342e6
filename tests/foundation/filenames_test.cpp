// The patterns of file dialogs.
#include <gtest/gtest.h>

#include "foundation/filenames.h"

using namespace vorak;

// Letters in the patterns become pairs of both cases, so "*.jpg" turns into "*.[jJ][pP][gG]"; the
// descriptions, "*.*" and "*.ä1" come back unchanged.
TEST(Creation, ChangeFileNameFilter) {
    struct C {
        const char *in, *out;
    } cases[] = {
        {"Alle Dateien|*.*", "Alle Dateien|*.*"},
        {"Bilder (*.jpg)|*.jpg", "Bilder (*.jpg)|*.[jJ][pP][gG]"},
        {"CSV|*.csv;*.TXT|Alle|*", "CSV|*.[cC][sS][vV];*.[tT][xX][tT]|Alle|*"},
        {"*.ä1", "*.ä1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeFileNameFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
