// The port-map files a plant edits by hand (printer ports, serial ports) and the targets written in them:
// any file is read or refused with the operator's text, and an entry that is accepted writes and reads
// back the same.
#include "Contrato.h"
#include "host/SerialPortMap.h"
#include "labels/PrinterPortMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In memory where the system has it: the settings files are written with a flush to disk each time.
    static QTemporaryDir pasta(QDir(QStringLiteral("/dev/shm")).exists()
                                   ? QStringLiteral("/dev/shm/fuzz-mapa-portas-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/fuzz-mapa-portas-XXXXXX"));
    MIRVO_FUZZ_EXIGE(pasta.isValid());
    FuzzedDataProvider entrada(data, size);
    const std::string alvo = entrada.ConsumeRandomLengthString(80);
    const QString textoAlvo = QString::fromUtf8(alvo.data(), static_cast<qsizetype>(alvo.size()));
    const std::string arquivo = entrada.ConsumeRemainingBytesAsString();

    const QString caminho = pasta.filePath(QStringLiteral("portas.ini"));
    {
        QFile f(caminho);
        MIRVO_FUZZ_EXIGE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(arquivo.data(), static_cast<qint64>(arquivo.size()));
    }
    QStringList problemas;
    aceitaErroDoOperador([&] { labels::PrinterPortMap::fromSettingsFile(caminho, problemas); });
    aceitaErroDoOperador([&] { host::SerialPortMap::fromSettingsFile(caminho); });

    if (labels::PrinterPortMap::refusalOfMapEntry(textoAlvo).isEmpty()) {
        aceitaErroDoOperador([&] {
            labels::PrinterPortMap mapa;
            mapa.setPort(QStringLiteral("LPT1"), textoAlvo);
            const QString salvo = pasta.filePath(QStringLiteral("salvo.ini"));
            mapa.saveTo(salvo);
            const labels::PrinterPortMap relido = labels::PrinterPortMap::fromSettingsFile(salvo);
            MIRVO_FUZZ_EXIGE(relido.resolve(QStringLiteral("LPT1")) == mapa.resolve(QStringLiteral("LPT1")));
        });
    }
    return 0;
}
