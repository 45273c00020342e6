#pragma once
// Data-aware controls. Each follows its field through the data source, goes read-only with
// the field or dataset, enters Edit on typing (AutoEdit) and writes back before post.
//
//   auto* e = new TDBEdit(parent); e->setObjectName("edtBezeichnung");
//   e->SetDataSource(&dsBauteil); e->SetDataField("Bezeichnung");
//   auto* l = new TDBLookupComboBox(parent);
//   l->SetDataSource(&dsBauteil); l->SetDataField("Lager_ID");
//   l->SetListSource(&dsLager); l->SetKeyField("ID"); l->SetListField("Name");
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/datasource.h"

namespace vorak {

// Shared binding logic of the controls.
class TFieldDataLink : public TDataSourceClient {
public:
    explicit TFieldDataLink(std::function<void()> refresh, std::function<void()> flush);
    ~TFieldDataLink() override;
    void SetDataSource(TDataSource* ds);
    TDataSource* DataSource() const { return source_; }
    void SetDataField(const QString& name);
    QString DataField() const { return fieldName_; }
    TField* Field() const;
    bool CanEdit() const;   // field and dataset writable
    bool BeginEdit();       // AutoEdit → Edit; true when the field can take the value
    bool Editing() const;
    void SetModified() { modified_ = true; }
    void SourceEvent(TDataEvent event, TField* field, int row) override;

private:
    TDataSource* source_ = nullptr;
    QString fieldName_;
    std::function<void()> refresh_, flush_;
    bool modified_ = false;
    bool inRefresh_ = false;
    bool suppress_ = false;
};

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    QString DataField() const { return link_.DataField(); }
    TField* Field() const { return link_.Field(); }

    // The control's own read-only flag; it stays read-only with the field or dataset too.
    void SetControlReadOnly(bool on);
    bool ControlReadOnly() const { return controlReadOnly_; }

private:
    void Refresh();
    void Flush();
    TFieldDataLink link_;
    bool controlReadOnly_ = false;
    bool loading_ = false;
};

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    QString DataField() const { return link_.DataField(); }
    TField* Field() const { return link_.Field(); }

    // The control's own read-only flag; it stays read-only with the field or dataset too.
    void SetControlReadOnly(bool on);
    bool ControlReadOnly() const { return controlReadOnly_; }

private:
    void Refresh();
    void Flush();
    TFieldDataLink link_;
    bool controlReadOnly_ = false;
    bool loading_ = false;
};

class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    void SetValueChecked(const QString& v) { checked_ = v; Refresh(); }
    void SetValueUnchecked(const QString& v) { unchecked_ = v; Refresh(); }
    TField* Field() const { return link_.Field(); }

private:
    void Refresh();
    void Flush();
    TFieldDataLink link_;
    QString checked_ = QStringLiteral("1"), unchecked_ = QStringLiteral("0");
    bool loading_ = false;
};

class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);  // editable, items are the choices
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    QString DataField() const { return link_.DataField(); }
    TField* Field() const { return link_.Field(); }

private:
    void Refresh();
    void Flush();
    TFieldDataLink link_;
    bool loading_ = false;
};

class TDBLookupComboBox : public QComboBox, private TDataSourceClient {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);
    ~TDBLookupComboBox() override;
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    void SetListSource(TDataSource* ds);
    void SetKeyField(const QString& f) { keyField_ = f; ReloadList(); }
    void SetListField(const QString& f) { listField_ = f; ReloadList(); }
    TField* Field() const { return link_.Field(); }
    QVariant KeyValue() const;  // NULL for the empty entry

private:
    void SourceEvent(TDataEvent event, TField* field, int row) override;  // list source
    void ReloadList();
    void Refresh();
    void Flush();
    TFieldDataLink link_;
    TDataSource* listSource_ = nullptr;
    QString keyField_, listField_;
    bool loading_ = false;
};

class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);
    void SetDataSource(TDataSource* ds) { link_.SetDataSource(ds); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    QString DataField() const { return link_.DataField(); }
    TField* Field() const { return link_.Field(); }

private:
    void Refresh();
    TFieldDataLink link_;
};

}  // namespace vorak
