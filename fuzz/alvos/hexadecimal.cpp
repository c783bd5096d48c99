// Hexadecimal texts of the reader setup and "\u" escapes in service answers: any text converts, the
// conversion ends, and a text without escapes comes back as it was.
#include "Contrato.h"
#include "host/SharedRoutines.h"
#include "integration/TFMXUtils.h"

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    aceitaErroDoOperador([&] { host::HexParaTexto(texto); });
    // An escape that is not hexadecimal is the operator's conversion error.
    aceitaErroDoOperador([&] {
        const QString trocado = integration::TFMXUtils::ReplaceHexToString(texto);
        if (!texto.contains(QLatin1String("\\u")))
            MIRVO_FUZZ_EXIGE(trocado == texto);
        MIRVO_FUZZ_EXIGE(trocado.size() <= texto.size());
    });
    return 0;
}
