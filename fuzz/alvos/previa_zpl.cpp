// What a printer port received, drawn as labels: any bytes are read and drawn within the printer's largest
// label, never a crash.
#include "AplicacaoQt.h"
#include "Contrato.h"
#include "labels/previa/DesenhoZpl.h"
#include "labels/previa/PreviaEtiquetas.h"
#include "labels/previa/ProgramaZpl.h"

#include <QGuiApplication>

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    aplicacaoQt<QGuiApplication>();
    using namespace labels::previa;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.contains("^XA")) {
        for (const Previa& previa : previaDosBytes(bytes))
            MIRVO_FUZZ_EXIGE(!previa.imagem.isNull() && previa.imagem.width() <= 4000);
        return 0;
    }
    // A few labels are drawn: each may be as large as the largest label a printer takes.
    const std::vector<EtiquetaZpl> etiquetas = interpretaZpl(bytes);
    for (size_t i = 0; i < etiquetas.size() && i < 3; ++i) {
        const QImage imagem = desenhaEtiqueta(etiquetas[i]);
        MIRVO_FUZZ_EXIGE(!imagem.isNull() && imagem.width() <= 4000 && imagem.height() <= 8000);
    }
    return 0;
}
