#pragma once

#include <QString>

namespace mirvo::db {
class Connection;
}

namespace mirvo::test {

// A trigger in the database that catches the recording of one schema version, i.e. the last statement of
// that version's migration, inside its transaction: it fails there, or it stalls there (for a test that
// kills the upgrading process half way). Works from any process that upgrades the database.
class VersionStampTrap
{
public:
    enum class Mode
    {
        Fail,
        Stall,
    };

    VersionStampTrap(db::Connection& connection, int version, Mode mode);
    ~VersionStampTrap();
    VersionStampTrap(const VersionStampTrap&) = delete;
    VersionStampTrap& operator=(const VersionStampTrap&) = delete;

    // Drops the trap (also done by the destructor).
    void remove();

private:
    db::Connection& connection_;
    bool installed_ = false;
};

} // namespace mirvo::test
