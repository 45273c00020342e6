#pragma once
// The main window with the parts page's picture strip, for the picture window tests.
#include <QCoreApplication>
#include <QTest>

#include "../../media/picture_images.h"
#include "mainwindow_fixture.h"
#include "media/forms/bildstrip.h"

namespace vorak::test {

class PictureWindowTest : public MainWindowTest {
protected:
    TBildStrip* strip(const char* name = "BildBauteil") {
        for (const auto& s : frm_->PictureStrips)
            if (s->Name == QLatin1String(name)) return s.get();
        return nullptr;
    }
    // lets the strip's 150 ms pass
    void settle() {
        QTest::qWait(200);
        QCoreApplication::processEvents();
    }
};

}  // namespace vorak::test
