#pragma once

#include "database/Connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace mirvo::test {

enum class TestEngine
{
    SQLite,
    PostgreSQL,
};

// Parameter name of engine-parameterised suites: tests on PostgreSQL are named PostgreSQL/... and
// run under the "pg" label.
std::string engineName(const testing::TestParamInfo<TestEngine>& info);

// Both engines, for INSTANTIATE_TEST_SUITE_P.
#define MIRVO_INSTANTIATE_FOR_ENGINES(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(SQLite, Suite, testing::Values(mirvo::test::TestEngine::SQLite),                \
                             mirvo::test::engineName);                                                       \
    INSTANTIATE_TEST_SUITE_P(PostgreSQL, Suite, testing::Values(mirvo::test::TestEngine::PostgreSQL),        \
                             mirvo::test::engineName)

// The live PostgreSQL of the test command: MIRVO_TEST_PG_URL and MIRVO_TEST_PG_PASSWORD.
bool postgresConfigured();

// A database that exists for the life of the object: a SQLite file in a temporary folder, or a new
// PostgreSQL database dropped afterwards. Migrated databases are copies of one template per build
// of the test program, so the schema is built once.
class ScratchDatabase
{
public:
    enum class Contents
    {
        Empty,
        Migrated,
    };

    explicit ScratchDatabase(TestEngine engine, Contents contents = Contents::Empty);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    // A copy of `source` with everything it holds; on PostgreSQL no connection to `source` may be open.
    static std::unique_ptr<ScratchDatabase> copyOf(const ScratchDatabase& source);

    TestEngine engine() const { return engine_; }
    db::ConnectionSettings settings() const { return settings_; }
    // A new open connection (creates the SQLite file on first use).
    std::unique_ptr<db::Connection> connect() const;

private:
    struct Copy
    {
    };
    ScratchDatabase(const ScratchDatabase& source, Copy);

    TestEngine engine_;
    QTemporaryDir dir_;
    QString pgDatabase_;
    db::ConnectionSettings settings_;
};

// Drops this program's own template databases (shared ones stay for the other processes) and closes the
// server connection; the test main calls it before the application object goes away.
void releaseTestDatabases();

// Skips (with a message) a PostgreSQL test when no server was configured; the test command always
// configures one.
#define MIRVO_REQUIRE_ENGINE(engine)                                                                         \
    do {                                                                                                     \
        if ((engine) == mirvo::test::TestEngine::PostgreSQL && !mirvo::test::postgresConfigured())           \
            GTEST_SKIP() << "MIRVO_TEST_PG_URL is not set; run scripts/test.sh";                             \
    } while (false)

} // namespace mirvo::test
