#pragma once

#include "LoopbackServices.h"
#include "database/Connection.h"
#include "database/Errors.h"
#include "integration/TFMXVandorix.h"
#include "support/ScratchDatabase.h"

#include <QVariantMap>
#include <memory>
#include <optional>

namespace mirvo::test {

// Demo plant credentials: a password and a CNPJ that tests can look for.
inline const QString kServicePassword = QStringLiteral("Segr3d0-Vandorix#15");
inline const QString kServiceUser = QStringLiteral("classificacao@frigorifico-demo.com.br");
constexpr int kTraceabilityApi = 1;
constexpr int kGradingApi = 2;

// The error text of a call, or "(no error)".
template <typename Call> QString failureOf(Call&& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// A small demo plant whose integration rows point at loopback services started for the test, on both
// engines.
class IntegrationPlant : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection& c() { return *connection_; }
    // A client over the plant's connection, for company 1, as the station builds it.
    std::unique_ptr<integration::TFMXVandorix> client(int idApi = 0);
    // The CNPJ of company 1 as the service expects it (digits only).
    QString cnpj();

    void run(const QString& sql);
    QVariant scalar(const QString& sql);
    // MIRVO_MAT.INTEGRACAO_LOG rows in insertion order, columns by name.
    std::vector<QVariantMap> logRows();

    std::optional<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> connection_;
    std::optional<LoopbackServices> services_;
};

} // namespace mirvo::test
