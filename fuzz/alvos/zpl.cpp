// Filling a ZPL model with a carcass's columns: any model and any values give a label, and a model without
// placeholders prints as it is.
#include "Contrato.h"
#include "labels/EtiquetaZPL.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider entrada(data, size);
    const int quantas = entrada.ConsumeIntegralInRange(0, 8);
    std::vector<std::pair<QString, QString>> colunas;
    for (int i = 0; i < quantas; ++i) {
        const std::string nome = entrada.ConsumeRandomLengthString(24);
        const std::string valor = entrada.ConsumeRandomLengthString(64);
        colunas.emplace_back(QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size())),
                             QString::fromUtf8(valor.data(), static_cast<qsizetype>(valor.size())));
    }
    const std::string bytes = entrada.ConsumeRemainingBytesAsString();
    const QString modelo = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString etiqueta;
    aceitaErroDoOperador([&] { etiqueta = labels::PreencheModeloZPL(modelo, colunas); });
    if (colunas.empty())
        MIRVO_FUZZ_EXIGE(etiqueta == modelo);
    return 0;
}
