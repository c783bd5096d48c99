#pragma once

#include <QString>

namespace mirvo::test {

// A PostgreSQL login role named for this test program, dropped (with what it owns and holds) when the
// object goes. Roles belong to the whole server: declare it before the scratch databases it is granted
// rights in, so they are dropped first.
class ScratchRole
{
public:
    explicit ScratchRole(const QString& purpose);
    ~ScratchRole();
    ScratchRole(const ScratchRole&) = delete;
    ScratchRole& operator=(const ScratchRole&) = delete;

    const QString& name() const { return name_; }

private:
    QString name_;
};

} // namespace mirvo::test
