#pragma once
// A scratch database with the settings table on the engine named by the test parameter
// ("sqlite", "firebird", "postgresql", "mariadb"), for the games' best-result rows and the
// terminal's conversion tables.
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "testutil.h"

namespace vorak::test {

class ParamEngineTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (QString::fromLatin1(GetParam()) == QLatin1String("sqlite")) {
            db = ScratchDb::sqlite(dir.file("param.sq3"));
        } else if (QString::fromLatin1(GetParam()) == QLatin1String("firebird")) {
            SCHEMA_SCRATCH_FIREBIRD(fb, dir);
            db = std::move(fb);
        } else {
            VORAK_REQUIRE_SERVER(server, GetParam());
            QString error;
            db = ScratchDb::server(server, &error);
            ASSERT_TRUE(db) << error.toStdString();
        }
        createTables(*db, {"param"});
    }
    FakeClock clock;
    TempDir dir;
    std::unique_ptr<ScratchDb> db;
};

}  // namespace vorak::test
