// Answers of the traceability service as the station reads them (the token, an operation's answer with its
// message inside, the grading): any body is read or refused with the reader's error, never with a crash
// or an exception of the JSON library.
#include "Contrato.h"
#include "integration/LeitorJSON.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace mirvo;
using integration::LeitorJSON;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString corpo =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    aceitaErroDoOperador([&] { LeitorJSON::texto(LeitorJSON::objeto(corpo), QStringLiteral("token")); });
    aceitaErroDoOperador([&] { LeitorJSON::lista(corpo); });

    LeitorJSON::Json objeto;
    if (!LeitorJSON::tentaObjeto(corpo, objeto))
        return 0;
    for (const char* membro : {"success", "code", "error", "message", "msg", "data"}) {
        if (const LeitorJSON::Json* valor = LeitorJSON::procura(objeto, QLatin1String(membro))) {
            const QString texto = LeitorJSON::texto(*valor);
            MIRVO_FUZZ_EXIGE(LeitorJSON::texto(objeto, QLatin1String(membro)) == texto);
            // An operation's answer carries its own object as the text of "msg".
            aceitaErroDoOperador([&] {
                const LeitorJSON::Json interno = LeitorJSON::objeto(texto);
                aceitaErroDoOperador([&] { LeitorJSON::texto(interno, QStringLiteral("pesoCarcaca")); });
            });
            // The grading keeps its answer under "data".
            aceitaErroDoOperador([&] { LeitorJSON::texto(*valor, QStringLiteral("gradingId")); });
        }
    }
    return 0;
}
