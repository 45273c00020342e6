#pragma once
// The addresses page: the address list qAdr with its quick search, kind filter and status
// buttons, the details of the current address (kinds, birthday, phone, mail and web
// buttons, bank panel, pictures, technical data) and, below, the parts it supplies or
// makes (qAdrB) and its order lines (qAdrB1). The rules without widgets are in orders/adr.h.
// Sheet: tabAdr of pgMain.
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

#include "orders/adr.h"
#include "orders/adrk.h"
#include "orders/telefon.h"
#include "ui/forms/mainpage.h"

class QAbstractButton;
class QComboBox;
class QMenu;

namespace vorak {

class ContactRules;
class GridEditors;
class TfrmAdrInline;
class TDataSet;
class TDataSource;
class TDBEdit;
class TSpeedButton;
class TField;
class TZQuery;
class TZReadOnlyQuery;

class TLookupDat;

// Replaces the items of combo by the names of a cached lookup list with their IDs.
void CopyLookupItems(const TLookupDat& list, QComboBox* combo);

class TPageAdr : public TMainPage {
public:
    TPageAdr(QWidget* owner, TTabSheet* tab);
    ~TPageAdr() override;
    void CreateComponents() override;

    TZQuery& qAdr() { return *qAdr_; }

    // Dataset handlers of qAdr.
    void qAdrAfterOpen();
    void qAdrAfterClose();
    void qAdrAfterEdit();
    void qAdrBeforePostAsk();  // before the transaction: the name and the duplicate question
    void qAdrBeforePost();
    void qAdrAfterPost();
    void qAdrBeforeCancel();
    void qAdrBeforeDelete();
    void qAdrNewRecord();
    // Field handlers (also of the contact persons' dataset).
    void qAdrID_IDGetText(TField& field, QString& text);
    void qGebDatumSetText(TField& field, const QString& text);
    // The six kind flags in the grid's Ja/Nein editor (field: Lieferant ... Gesperrt).
    void qAdrFlagEdit(const QString& field, QObject* sender);
    void spAdrS0Click(QObject* sender);
    void cboAdrProjChange(QObject* sender);

    // The address choices of every page; Flag true: only the contact persons changed.
    void RefreshAdr(bool Flag);
    // Loads the two caches when empty; fills combo (when one) with "" and the main addresses.
    void cboAdrAllFill(QObject* combo);

    // The display of the current address; sender nullptr also loads the contact lists while
    // the overview tab is shown.
    void dsAdrDataChange(QObject* sender);
    void spFilterAdrClick(QObject* sender);
    void spFilterAdrChkClick(QObject* sender);
    void mnAdrChkClick(QObject* item);
    void edSchnellsucheAdrChange();
    // Return without modifiers toggles the filter (true: the key is used).
    bool edSchnellsucheAdrKeyDown(int key, Qt::KeyboardModifiers shift);
    void edSchnellsucheAdrKeyPress(const QString& text);
    void grdAddrDblClick();
    void grdAdrBautDblClick();
    void grdAdrBestDblClick();
    void mnAdrAnsBautClick();
    void mnAdrAnsBestClick();
    void mnAdrInfoEtikettClick(QObject* sender);
    void pgAdrChange();
    void spInternetClick(QObject* sender);
    bool edAdrIKeyDown(int key, Qt::KeyboardModifiers shift);
    void spMailClick(QObject* sender);
    void spGeburtstagClick();
    void spAdrCpyClick();
    void spAdrBankDetClick(QObject* sender);

    // Contact persons of the current address on "Kontakte".
    TZQuery& qAdrK();
    ContactRules& Contacts() { return *contacts_; }
    void qAdrKAfterOpen();
    void qAdrKAfterClose();
    void qAdrKAfterEdit();
    void qAdrKBeforePost();
    void qAdrKAfterPost();
    void qAdrKBeforeDelete();
    void qAdrKAfterDelete();
    void qAdrKNewRecord();
    void dsAdrKDataChange();
    void qAdrKFlagEdit(const QString& field, QObject* sender);
    void spAdrKCpyClick();
    void spGeburtstagKClick();
    bool edAdrKIKeyDown(int key, Qt::KeyboardModifiers shift);
    // The kinds of contact persons (caption, number) in sub-page order.
    ContactKinds AdrKontaktArtList;
    // The frames of the kind sub-pages in sub-page order (owned by their panels).
    QList<TfrmAdrInline*> AdrInlineList;
    // Builds a sub-page with its frame for every contact kind of param, once per run.
    void AdrTabCheckAdd();
    // Sets the kind of the contact of PosMoveDataSet to the menu item's (no kind for the
    // "Kontakte" item) and refreshes every contact list.
    void mnMoveAdrKontaktMoveXClick(QObject* sender);
    // Saves a pending edit of the frame on the shown kind sub-page.
    void PostContactFrame();
    // The print menu popAdr of spAPrint and spAKPrint: the phone lists and the info label.
    void popAdrPopup();
    // Writes the phone list of the item's variant and opens it in the browser.
    void mnAdrDruckClick(QObject* sender);
    // Telephone dialling: the settings, the modem's dialler and the end-of-call poll (tmrTel).
    TelSettings Tel;
    std::unique_ptr<TelDialer> Dialer;
    // Dials number for the phone button sender (modem or program, by Tel.Waehlart).
    void DialNumber(QObject* sender, const QString& number, const QString& name);
    void HangUp();
    // A click on a phone button of the address (dataset qAdr) or of a contact sheet.
    void spTelClick(QAbstractButton* button, TDataSet& ds, const char* field);
    // Sets every phone button of the page and of the frames up.
    void ReleasePhoneButtons();
    void tmrTelTimer();
    void BindFramePhones(TfrmAdrInline* frame);
    // Mouse on a phone button: a press remembers it in popTel's Tag, the right release
    // opens popTel below it.
    void spTel1MouseDown(QObject* sender);
    void spTelMouseUp(QObject* sender);
    // "Telefon Parameter": on OK the settings are taken over and saved.
    void mnTelKonfigClick();
    // Runs the settings dialog (tests answer it here); empty: exec().
    std::function<int(class TfrmTelParam&)> RunTelParam;
    // Writes the [Telefon] section; returns "" or the log line of the failure.
    std::function<QString(const TelSettings&)> SaveTelefonSettings;
    // The dataset the move menu acts on (a contact list when opened from a contact sheet).
    TDataSet* PosMoveDataSet = nullptr;

    // The addresses whose contact lists, and whose parts and orders lists, were loaded last.
    qint64 AdrKLastID = 0;
    qint64 AdrBLastID = 0;

    // Opens a popup menu at a screen position (tests record it).
    std::function<void(QMenu*, const QPoint&)> ShowPopup;
    QPoint LastPopupPos;
    // Runs a step after the events now pending (tests may run it at once).
    std::function<void(std::function<void()>)> Queue;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CreateTopBar(QWidget* parent);
    void CreateDetails(QWidget* parent);
    // Gives up the new record without the cancel question and shows the stored one.
    static void CancelAndShow(TDataSet& q, qint64 id);
    // Pieces of the detail panels: an edit bound to a field, a small button, edits with
    // their buttons in one row (the edits take the width).
    TDBEdit* FieldEdit(const char* name, const char* field, TDataSource* ds, QWidget* on);
    TSpeedButton* SmallButton(const char* name, const char* text, const char* hint, QWidget* on);
    static QWidget* EditRow(QWidget* parent, std::initializer_list<QWidget*> widgets);
    void CreateLists(QWidget* parent);
    void CreateContacts(QWidget* sheet);
    void CreatePhoneListMenu();
    void CreateDialling();
    class TDeferredTimer* tmrTel_ = nullptr;
    QObject* telMouse_ = nullptr;
    friend class ContactRules;
    void BindDatasetEvents();
    void ConnectControls();
    void RegisterRoutines();
    void SetupGridEditors();
    void ApplyFieldProperties();
    void ApplyTabRule();
    void SetButtons(const char* const* names, int n, bool on);
    void LoadContactLists(qint64 id, qint64 owner);
    void LoadPartsAndOrders(qint64 id);
    bool OnAddressPage() const;
    bool Down(const char* name) const;
    void SetDown(const char* name, bool down);
    AdrKinds KindMarks() const;
    QVariant Value(const char* field) const;
    QString Text(const char* field) const;
    void LocateCentred(TDataSet* ds, const QVariant& id);
    void RefreshKept(const char* name);

    std::unique_ptr<TZQuery> qAdr_;
    std::unique_ptr<TZReadOnlyQuery> qAdrB_, qAdrB1_;
    std::unique_ptr<TDataSource> dsAdr_, dsAdrB_, dsAdrB1_;
    GridEditors* editors_ = nullptr;
    std::unique_ptr<ContactRules> contacts_;
};

}  // namespace vorak
