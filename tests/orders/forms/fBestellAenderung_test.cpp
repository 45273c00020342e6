// The global-change dialog of an order, offscreen: which controls the change boxes enable,
// the start values, the status buttons and the result the orders page reads.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QTest>

#include "orders/forms/fBestellAenderung.h"
#include "ui/forms/components.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

using namespace vorak;

namespace {

// Drives the dialog through its widgets and reads the outcome from Result(), which a caller can
// use after the dialog has closed. A change box decides whether its value applies and enables the
// matching control, while the value itself stays in place when the box is off. SetStartWerte fills
// the values without ticking the change boxes. The status buttons share the Status field, and the
// dialog is known to TopDialog() for as long as it exists.
QAbstractButton* Button(TfrmBestellAenderung& f, const char* name) { return f.findChild<QAbstractButton*>(QLatin1String(name)); }
// Reads the colour from the dynamic property "Color", so any widget can be asked without a cast to
// its class.
qlonglong ColorOf(QWidget* w) { return w->property("Color").toLongLong(); }

TEST(GlobalChange, BoxesEnableTheirValues) {
    TfrmBestellAenderung f;
    EXPECT_EQ(f.windowTitle(), "Auftrag globale Änderungen");
    // The dialog registers itself on construction; it has not been shown yet.
    EXPECT_EQ(TopDialog(), &f);
    QStringList captions;
    for (const char* n : {"spBestOffen", "spBestBestellt", "spBestGeliefert", "spBestEingelagert", "spBestSpaeter", "spBestTeil",
                          "spBestStorno"}) {
        QAbstractButton* b = Button(f, n);
        ASSERT_NE(b, nullptr) << n;
        EXPECT_FALSE(b->isEnabled()) << n;
        captions << b->text();
    }
    EXPECT_EQ(captions, QStringList({"O", "B", "G", "E", "S", "T", "X"}));
    EXPECT_EQ(static_cast<TStatusButton*>(Button(f, "spBestOffen"))->Color(), TColor(0x00A0A0FF));
    EXPECT_FALSE(f.chkArchiv->isEnabled());
    // Pairs a change box with the edit it controls. A new pair belongs here so that its disabled
    // start state and grey colour are checked too.
    const std::pair<QCheckBox*, QWidget*> pairs[] = {{f.chkAendAuftrag, f.edAuftrag},
                                                     {f.chkAendTermin1, f.edTermin1},
                                                     {f.chkAendTermin2, f.edTermin2},
                                                     {f.chkAendFracht, f.edFracht},
                                                     {f.chkAendBemerkung, f.edBemerkung}};
    for (const auto& [box, edit] : pairs) {
        EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
        EXPECT_EQ(ColorOf(edit), qlonglong(clBtnFace));
    }
    f.edAuftrag->setText(QStringLiteral("kept"));
    // Clicks near the left edge, on the box itself. The default target is the centre of the
    // widget, which can miss the clickable part when the check box is wider than its text.
    QTest::mouseClick(f.chkAendAuftrag, Qt::LeftButton, {}, QPoint(4, f.chkAendAuftrag->height() / 2));
    EXPECT_TRUE(f.edAuftrag->isEnabled());
    EXPECT_EQ(ColorOf(f.edAuftrag), qlonglong(clDefault));
    f.chkAendAuftrag->setChecked(false);
    EXPECT_FALSE(f.edAuftrag->isEnabled());
    // Unticking must not clear the text, so a user who ticks the box again finds the entry back.
    EXPECT_EQ(f.edAuftrag->text(), "kept");
    f.chkAendStatus->setChecked(true);
    EXPECT_TRUE(Button(f, "spBestStorno")->isEnabled());
    f.chkAendArchiv->setChecked(true);
    EXPECT_TRUE(f.chkArchiv->isEnabled());
}

TEST(GlobalChange, StartValuesAndTheChosenState) {
    TfrmBestellAenderung f;
    // No button stands for state 9, so none is checked, yet Status keeps the 9 instead of falling
    // back to a known state.
    f.SetStartWerte(9, true, QStringLiteral("A/1"));
    for (QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
        if (b->objectName().startsWith(QLatin1String("spBest"))) {
            EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        }
    }
    EXPECT_EQ(f.Status, 9);
    EXPECT_TRUE(f.chkArchiv->isChecked());
    EXPECT_EQ(f.edAuftrag->text(), "A/1");
    // The second call must replace the whole first one: state 4 checks its button, and the archive
    // box goes back to unticked, as r.archiv shows further down.
    f.SetStartWerte(4, false, QString());
    EXPECT_TRUE(Button(f, "spBestSpaeter")->isChecked());
    f.chkAendStatus->setChecked(true);
    Button(f, "spBestStorno")->click();
    EXPECT_EQ(f.Status, 6);
    EXPECT_FALSE(Button(f, "spBestSpaeter")->isChecked());

    f.chkAendTermin1->setChecked(true);
    f.edTermin1->setText(QStringLiteral("15.03.2025"));
    f.chkAlleSichtbare->setChecked(true);
    // The box for this field stays unticked. Result() still hands back "DHL", with aendFracht
    // false, so a reader of the result has to look at the flag before using the value.
    f.edFracht->setText(QStringLiteral("DHL"));
    f.accept();
    const BestellAenderungResult r = f.Result();
    EXPECT_EQ(r.modalResult, 1);
    EXPECT_EQ(r.status, 6);
    EXPECT_TRUE(r.aendStatus && r.aendTermin1 && r.alleSichtbare);
    EXPECT_FALSE(r.aendFracht || r.aendArchiv || r.archiv);
    EXPECT_EQ(r.termin1, QDate(2025, 3, 15));
    // An empty date field becomes an invalid QDate and not some default day.
    EXPECT_FALSE(r.termin2.isValid());
    EXPECT_EQ(r.fracht, "DHL");
}

// The height must follow the button when the layout grows. QRect::bottom() is the last pixel row
// inside the button, so adding 10 leaves nine rows below it. Events have to be processed first,
// because the layout and the resize arrive through the event loop.
TEST(GlobalChange, WindowEndsBelowTheOkButtonAfterAFontChange) {
    TfrmBestellAenderung f;
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.height(), f.btnOK->geometry().bottom() + 10);
    const int before = f.height();
    QFont big = f.font();
    big.setPointSize(big.pointSize() * 2);
    f.setFont(big);
    QCoreApplication::processEvents();
    EXPECT_GT(f.height(), before);
    EXPECT_EQ(f.height(), f.btnOK->geometry().bottom() + 10);
}

// The inner block destroys the dialog. Rejecting it still leaves a readable result, and after the
// destructor TopDialog() must not keep a pointer to the dead window.
TEST(GlobalChange, TopDialogEndsWithTheWindow) {
    {
        TfrmBestellAenderung f;
        EXPECT_EQ(TopDialog(), &f);
        f.reject();
        EXPECT_EQ(f.Result().modalResult, 2);
    }
    EXPECT_EQ(TopDialog(), nullptr);
}

}  // namespace
