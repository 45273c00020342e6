#pragma once
// The contact-kind sub-pages of the addresses page: the kinds read from param ParNr 22, the
// frame's name made of a caption's letters, the contacts statement of a frame and the
// frame's layout rule. No widgets.
#include <QList>
#include <QString>
#include <QStringList>

#include "orders/adrk.h"

namespace vorak {

class TZConnection;

// The Tag of the move item that takes a contact back to "Kontakte" (no kind).
constexpr int kMoveToNoKindTag = 0x7FAA55AA;

// The statement of the contact kinds, ordered by number, then caption.
QStringList ContactKindSql();
// The contact kinds of conn in sub-page order.
ContactKinds ReadContactKinds(TZConnection& conn);
// The frame of a kind is named by the letters A-Z and a-z of its caption, in order.
QString KontaktArtName(const QString& caption);
// The contacts of an address shown by a frame of kind (no kind line for kind < 0: "Kontakte").
QString ContactListSql(qint64 owner, qint64 kind);

// The heading of a frame's list print: the main page's caption, the kind's name and the
// address, without the first function-key suffix of each " - F10" ... " - F2".
QString ContactFramePrintTitle(const QString& pageCaption, const QString& kindName, const QString& address);
// The file name of that print (without folder and ".htm"): "/" to "_", cleaned, blanks to
// "_", no ":", no "__".
QString ContactFramePrintFileName(const QString& title);

// The frame's layout: label and control widths in, lefts and heights out.
struct ContactFrameLayoutIn {
    int handbuchTop = 0, handbuchHeight = 0;  // dbedHandbuch11
    int topBarHeight = 0;                     // panTopAdrK
    int nameEditHeight = 0;                   // DBEdit124
    int nameLabelLeft = 0;                    // lbAdrKBez
    QList<int> leftLabelWidths;               // lbAdrKBez ... lbAdrKHandbuch
    QList<int> rightLabelWidths;              // lbAdrKTel (first) ... lbAdrKGebDatum
    int detailWidth = 0;                      // panAdrDet1
    QList<int> checkBoxWidths;                // chkAdrKLief ... chkAdrKGesperrt
    int faxEditWidth = 0, nameEditWidth = 0;  // DBEdit131, DBEdit124
    int notePanelWidth = 0;                   // Panel30
};
struct ContactFrameLayoutOut {
    int detailHeight = 0;       // panAdrDet1
    int mainMinHeight = 0;      // panAdrKMain
    int nameEditLeft = 0;       // DBEdit124
    int phoneEditSpacing = 0;   // left border spacing of DBEdit129
    int checkBoxLeft = 0;       // chkAdrKLief
    int notePanelMinWidth = -1; // Panel30; -1: unchanged
};
ContactFrameLayoutOut ContactFrameLayout(const ContactFrameLayoutIn& in);

}  // namespace vorak
