#pragma once
// A launcher that starts nothing and keeps what it was asked to open: "program arg1 arg2 ..."
// for a started program, the address for a URL.
#include <QString>
#include <QStringList>

#include "foundation/KvUtilK.h"

namespace vorak::test {

class OpenedLauncher : public ExternalLauncher {
public:
    bool startDetached(const QString& program, const QStringList& args) override {
        opened << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return true;
    }
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    QStringList opened;
};

}  // namespace vorak::test
