// The connection text the host hands over and the server name in it: any text is read or refused with the
// operator's error, never a crash, and what is read is what the text holds.
#include "Contrato.h"
#include "database/Engine.h"
#include "host/ConnectionText.h"

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const host::ConnectionText conexao(texto);
    for (const char* nome : {"SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY", ""}) {
        const QString valor = conexao.value(QLatin1String(nome));
        MIRVO_FUZZ_EXIGE(valor.isEmpty() || texto.contains(valor));
    }
    aceitaErroDoOperador([&] {
        const host::ConnectionParameters parametros = host::readConnectionParameters(texto);
        aceitaErroDoOperador([&] { db::parseServerName(parametros.serverName); });
    });
    aceitaErroDoOperador([&] { db::parseServerName(texto); });
    return 0;
}
