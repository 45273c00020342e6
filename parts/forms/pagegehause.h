#pragma once
// The packages page: the package list with its quick search, name and type filters and
// status buttons, and the variants that use the current package.
// Sheet: tabCase of pgMain.
#include <QString>
#include <functional>
#include <memory>

#include "ui/forms/mainpage.h"

namespace vorak {

class TDataSource;
class TField;
class TZQuery;
class TZReadOnlyQuery;

class TPageGehause : public TMainPage {
public:
    TPageGehause(QWidget* owner, TTabSheet* tab);
    ~TPageGehause() override;
    void CreateComponents() override;

    // Rebuilds and reopens qGehause with the quick search and the type filter; a type
    // argument restricts to that type and presses spFilterCaseTyp.
    void DoOpenGehause(const QString& ParTyp);
    void spFilterCaseClick();
    void dsGehauseDataChange(TField* field);
    qint64 LastGehauseID = 0;

private:
    std::unique_ptr<TZQuery> qGehause_;
    std::unique_ptr<TZReadOnlyQuery> qGehauseB_;
    std::unique_ptr<TDataSource> dsGehause_, dsGehauseB_;
};

}  // namespace vorak
