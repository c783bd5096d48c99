/*
 * Test helpers for the host tests. MigratedDatabase wraps a scratch database holding the module's
 * schema and builds ConnectionParameters for it; EnvironmentGuard changes one environment variable
 * and restores it when destroyed.
 */
#pragma once

#include "host/ConnectionText.h"
#include "support/ScratchDatabase.h"

#include <QByteArray>
#include <optional>

namespace mirvo::test {

// A scratch database with the module's schema.
class MigratedDatabase
{
public:
    explicit MigratedDatabase(TestEngine engine) : scratch_(engine, ScratchDatabase::Contents::Migrated) {}

    const ScratchDatabase& scratch() const { return scratch_; }
    db::ConnectionSettings settings() const { return scratch_.settings(); }
    std::unique_ptr<db::Connection> connect() const { return scratch_.connect(); }

    // Server, user and password come from the scratch database's settings; the default company
    // stays empty unless one is given.
    host::ConnectionParameters parameters(const QString& defaultCompany = QString()) const
    {
        const db::ConnectionSettings s = scratch_.settings();
        return {s.serverName, s.userName, s.password, defaultCompany};
    }

private:
    ScratchDatabase scratch_;
};

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char* name, const std::optional<QString>& value) : name_(name)
    {
        // The old value is saved only if the variable existed, so the destructor knows whether to
        // restore it or remove it.
        if (qEnvironmentVariableIsSet(name))
            previous_ = qgetenv(name);
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    ~EnvironmentGuard()
    {
        if (previous_)
            qputenv(name_, *previous_);
        else
            qunsetenv(name_);
    }
    // Copying is deleted so that two guards never restore the same variable.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

} // namespace mirvo::test
