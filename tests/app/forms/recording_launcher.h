#pragma once
// Keeps what the program would open (browser addresses) instead of starting anything.
#include <QStringList>

#include "foundation/KvUtilK.h"

namespace vorak::test {

class RecordingLauncher : public ExternalLauncher {
public:
    RecordingLauncher() { ExternalLauncher::setInstance(this); }
    ~RecordingLauncher() override { ExternalLauncher::setInstance(nullptr); }
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    bool startDetached(const QString&, const QStringList&) override { return true; }
    QStringList opened;
};

}  // namespace vorak::test
