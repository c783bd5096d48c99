// The exports the suite's host calls, with C linkage. Errors stay on this side of the boundary: each call
// records its error text for LastErrorText instead of throwing into the host.
#include "module/Exports.h"

#include "database/Errors.h"
#include "host/ConnectionText.h"
#include "host/HostEncoding.h"
#include "module/ModuleState.h"

#include <QtGlobal>
#include <exception>
#include <string>

namespace {

std::string& lastError()
{
    static std::string text;
    return text;
}

void recordError(const QString& message)
{
    const QString text = message.trimmed().isEmpty()
                             ? QStringLiteral("Erro inesperado no módulo Classificação Final.")
                             : message;
    lastError() = text.toStdString();
}

template <typename Call> void guarded(Call&& call)
{
    lastError().clear();
    try {
        call();
    } catch (const mirvo::Error& e) {
        recordError(e.message());
    } catch (const std::exception& e) {
        recordError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        recordError(QString());
    }
}

// Loading the library creates its global objects when the host already has its application object.
[[maybe_unused]] const bool createdAtLoad = [] {
    guarded([] { mirvo::module::ModuleState::createAtLoad(); });
    return true;
}();

} // namespace

extern "C" {

Q_DECL_EXPORT void DBSyncXE(void* /*ignored1*/, void* /*ignored2*/, const char* connectionText)
{
    guarded([connectionText] {
        mirvo::module::ModuleState& state = mirvo::module::ModuleState::loaded();
        state.global().open(mirvo::host::readConnectionParameters(mirvo::host::fromHostAnsi(connectionText)));
    });
}

Q_DECL_EXPORT void SetEmpresa(double company)
{
    guarded([company] { mirvo::module::ModuleState::loaded().global().setEmpresa(company); });
}

Q_DECL_EXPORT void Ex_F_ClassificacaoFinal(void* /*ignored*/, bool modal)
{
    guarded([modal] { mirvo::module::ModuleState::loaded().launcher().open(modal); });
}

Q_DECL_EXPORT void LibExit()
{
    guarded([] { mirvo::module::ModuleState::unload(); });
}

Q_DECL_EXPORT const char* LastErrorText()
{
    return lastError().c_str();
}

} // extern "C"
