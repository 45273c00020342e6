/*
 * Checks the coloured buttons and the scaling of forms. The status button is painted into an image
 * and its pixels are examined; the picture toggles are checked first as a table and then on a live
 * button whose state changes; scaling is checked on fonts, fixed sizes and the window size.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/forms/statusbutton.h"

using namespace vorak;

TEST(ColourButtons, StatusButtonBarOnlyWhenDown) {
    TStatusButton b;
    b.setText(QStringLiteral("Freigabe"));
    // Red and blue are equal, so the colour reads the same in either byte order.
    b.SetColor(0xA0FFA0);
    b.resize(80, 24);
    for (bool down : {true, false}) {
        b.setChecked(down);
        const QImage img = b.grab().toImage();
        const int h = img.height();
        int barRows = 0;
        // Looks at the bottom three rows; a row counts when its whole width has the bar's colour.
        for (int y = h - 3; y < h; ++y) {
            bool all = true;
            for (int x = 0; x < img.width(); ++x) all = all && QColor(img.pixel(x, y)) == QColor(0x20, 0x20, 0x7F);
            barRows += all;
        }
        EXPECT_EQ(barRows, down ? 3 : 0) << down;
        EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(0xA0, 0xFF, 0xA0));
    }
}

TEST(ColourButtons, PictureToggleTableAndSingleAssignment) {
    struct Case {
        TPictureToggle kind;
        int down, up, disabled;
    };
    // Filter and Tel have a picture of their own for the disabled state; the others show the up
    // picture there.
    const Case cases[] = {
        {TPictureToggle::Filter, 10, 9, 11},   {TPictureToggle::Tel, 27, 25, 26},
        {TPictureToggle::Kiste, 57, 58, 58},   {TPictureToggle::Archiv, 38, 37, 37},
        {TPictureToggle::Scanner, 68, 69, 69}, {TPictureToggle::Version, 44, 43, 43},
        {TPictureToggle::Connect, 47, 46, 46},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureToggleIndex(c.kind, true, true), c.down);
        EXPECT_EQ(PictureToggleIndex(c.kind, false, true), c.up);
        EXPECT_EQ(PictureToggleIndex(c.kind, false, false), c.disabled);
    }

    QToolButton b;
    b.setText(QStringLiteral("Filter"));
    AttachPictureToggle(&b, TPictureToggle::Filter);
    EXPECT_EQ(PictureToggleCurrentIndex(&b), 9);
    EXPECT_TRUE(b.text().isEmpty());
    // No update call follows: the attached toggle has to notice the change of state itself.
    b.setEnabled(false);
    EXPECT_EQ(PictureToggleCurrentIndex(&b), 11);
    // Down wins over disabled, so 10 and not 11. Qt ignores setChecked on a button that is not
    // checkable, so attaching must have made it checkable.
    b.setChecked(true);
    EXPECT_EQ(PictureToggleCurrentIndex(&b), 10);
    EXPECT_FALSE(UpdatePictureToggle(&b, TPictureToggle::Filter));  // same state: no second assignment
    b.setEnabled(true);
    EXPECT_FALSE(UpdatePictureToggle(&b, TPictureToggle::Filter));
    EXPECT_EQ(PictureToggleCurrentIndex(&b), 10);
}

TEST(ColourButtons, ScaleFormEnlargesFontsAndFixedSizes) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel(QStringLiteral("Text"), &form);
    label->setFixedSize(100, 20);
    layout->addWidget(label);
    QFont f = form.font();
    f.setPixelSize(11);
    form.setFont(f);
    form.resize(400, 300);
    ScaleForm(&form, 100);
    EXPECT_EQ(form.font().pixelSize(), 11);
    // The label is a child, so the call must leave its fixed size alone.
    ScaleForm(label, 150);  // not a window
    EXPECT_EQ(label->width(), 100);
    ScaleForm(&form, 150);
    // 11 * 150 / 100 is 16.5 and ends as 16.
    EXPECT_EQ(form.font().pixelSize(), 16);
    EXPECT_EQ(label->minimumSize(), QSize(150, 30));
    EXPECT_EQ(label->maximumSize(), QSize(150, 30));
    EXPECT_EQ(form.size(), QSize(600, 450));

    // 13.75 becomes 13: the fraction is cut, not rounded.
    SetWindowFontHeight(ScaleByPercent(11, 125));
    QWidget other;
    SetFormFontHeight(&other);
    EXPECT_EQ(other.font().pixelSize(), 13);
    // The height is shared by the process; later windows must not inherit the 13.
    SetWindowFontHeight(0);
}
