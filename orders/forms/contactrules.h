#pragma once
// The contact persons of the current address on one sheet: "Kontakte" of the addresses page
// or the frame of a contact kind. One object owns the sheet's dataset qAdrK with its data
// source, builds the sheet's controls (found by name in the window that owns the sheet: the
// main window or the frame) and holds the rules both share. A frame differs in three
// points: a new contact takes the frame's kind, an empty name focuses the frame's name edit
// at once, and a save or cancel saves and refreshes the main window's contacts too.
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

class QComboBox;

namespace vorak {

class GridEditors;
class TDataSource;
class TField;
class TPageAdr;
class TZQuery;

class ContactRules : public QObject {
public:
    // form: the window whose components the sheet's controls are; kind < 0: "Kontakte",
    // otherwise the kind of the frame's contacts.
    ContactRules(TPageAdr* page, QObject* form, qint64 kind);
    ~ContactRules() override;

    // Makes the sheet's controls on sheet and binds the dataset's events.
    void Build(QWidget* sheet);

    TZQuery& qAdrK() { return *qAdrK_; }
    TDataSource* dsAdrK() { return dsAdrK_.get(); }
    bool IsFrame() const { return kind_ >= 0; }
    qint64 KontaktArt() const { return kind_; }
    void SetKontaktArt(qint64 kind) { kind_ = kind; }
    QObject* Form() const { return form_; }

    // Dataset handlers.
    void AfterOpen();
    void AfterClose();
    void AfterEdit();
    void BeforePostAsk();  // before the transaction: the name and the duplicate question
    void BeforePost();
    void AfterPost();
    void BeforeDelete();
    void AfterDelete();
    void NewRecord();
    void DataChange();
    // Controls.
    void FlagEdit(const QString& field, QObject* sender);
    void spAdrKCpyClick();
    void spGeburtstagKClick();
    bool edAdrKIKeyDown(int key, Qt::KeyboardModifiers shift);
    // The web and mail buttons on the contact's Internet, EMail or EMail2.
    void spInternetKClick();
    void spMailKClick(QObject* sender);
    // Closes the list, saving a pending edit first; opens it for the address owner when
    // id >= 1.
    void Reload(qint64 id, qint64 owner);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QObject* Find(const QString& name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(QLatin1String(name)));
    }
    template <class T, class... A>
    T* Make(const char* name, A&&... a);
    void SetButtons(std::initializer_list<const char*> names, bool on);
    void Enable(const char* name, bool on);
    void BindEvents();
    void BindFields(class TDataSet& ds);

    TPageAdr* page_;
    QObject* form_;
    qint64 kind_;
    std::unique_ptr<TZQuery> qAdrK_;
    std::unique_ptr<TDataSource> dsAdrK_;
    GridEditors* editors_ = nullptr;
    QComboBox* optHolder_[2] = {nullptr, nullptr};  // the frame's OptQ and OptZ editors
};

}  // namespace vorak
