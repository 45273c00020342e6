#pragma once
// The version menus of the document register and the project and device document lists
// (popPDVers, popPPDVers, popPGDVers): "Version erzeugen" releases the row under a new version
// through TfrmVersNew, "Version ändern" freezes the released state as a version row and puts
// the row back in work (the register's numbered file advanced), "Version Zeigen" lists the
// document with its versions. Made by the projects page; the rules without widgets are in
// projects/data/docversion.*.
#include <QObject>
#include <QStringList>
#include <functional>

namespace vorak {

class TDataSet;

class TDocVersions : public QObject {
public:
    explicit TDocVersions(QWidget* owner);
    void CreateComponents();

    struct Side;
    void Popup(const Side& side);
    void Create(const Side& side);
    void Change(const Side& side);
    void Show(const Side& side);

    // The version window (TfrmBauteil) with its caption and statement; unset: nothing shown.
    std::function<void(const QString& caption, const QStringList& sql, int helpContext)> ShowVersionList;

private:
    QObject* Find(const char* name) const;
    TDataSet* Data(const Side& side) const;
    QWidget* owner_;
};

}  // namespace vorak
