#pragma once
// "LCD Grafik-Display": how lines of text look on a graphic LCD with a screen font of a given
// height (the drawing is in extras/lcdpreview.h). One window at most, kept until shutdown; the
// close button hides it.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;

namespace vorak {

struct LcdPreviewOptions;

// Registers the window's factory with the calculator page's window rule.
void RegisterLcdPreview();

class TfrmCalcLCD : public QDialog {
public:
    explicit TfrmCalcLCD(QWidget* owner);
    ~TfrmCalcLCD() override;
    // Redraws the preview from the controls.
    void memTestChange();
    void rbLCDNormalChange();
    LcdPreviewOptions Options() const;

    QLineEdit *edSizeX, *edSizeY, *edSizeF, *edKontrast, *edTopOffset;
    QComboBox* cboFont;
    QPlainTextEdit* memTest;
    QRadioButton *rbLCDNormal, *rbLCDStretched;
    QCheckBox *chkBold, *chkPixel, *chkPixGrau, *chk8Bit;
    QLabel* imgLCD;
    QScrollArea* scrLCD;
};

}  // namespace vorak
