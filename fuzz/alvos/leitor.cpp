// Reader packets and typed badges: whatever bytes the reader or the keyboard sends, the packet splitter, the
// code interpreter, the key collector and the badge filter end normally, and what they keep is only what
// the station can use.
#include "Contrato.h"
#include "host/ComDataPacket.h"
#include "host/ComPort.h"
#include "station/core/ComandosEstacao.h"
#include "station/core/IdentificacaoCarcaca.h"

#include <QStringList>
#include <fuzzer/FuzzedDataProvider.h>

using namespace mirvo;

namespace {

bool soCodigo(const QString& codigo)
{
    for (const QChar c : codigo)
        if (!c.isDigit() && c != QLatin1Char('A') && c != QLatin1Char('B'))
            return false;
    return true;
}

void interpreta(const QString& pacote, bool porCracha)
{
    const station::CodigoLido lido =
        station::interpretaPacote(pacote, porCracha, QStringLiteral("05/12/2025"));
    MIRVO_FUZZ_EXIGE(lido.comando || soCodigo(lido.codigo));
    MIRVO_FUZZ_EXIGE(lido.banda == QLatin1String("A") || lido.banda == QLatin1String("B") ||
                     lido.banda == QLatin1String("AB") || lido.banda.isEmpty());
    const QString banda = station::bandaDoCodigo(lido.codigo);
    MIRVO_FUZZ_EXIGE(banda == QLatin1String("A") || banda == QLatin1String("B") ||
                     banda == QLatin1String("AB"));
    aceitaErroDoOperador([&] {
        const QString quatro = station::crachaComQuatroDigitos(pacote);
        MIRVO_FUZZ_EXIGE(quatro.size() >= 4);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider entrada(data, size);
    const bool porCracha = entrada.ConsumeBool();
    const bool comMarcas = entrada.ConsumeBool();
    const std::string bytes = entrada.ConsumeRemainingBytesAsString();

    // The serial reader: STX/ETX-framed or line-ended packets, delivered in pieces of any size.
    host::TComDataPacket separador;
    separador.setStartString(comMarcas ? QStringLiteral("\x02") : QString());
    separador.setStopString(comMarcas ? QStringLiteral("\x03") : QStringLiteral("\r"));
    separador.setMaxBufferSize(64);
    QStringList pacotes;
    QObject::connect(&separador, &host::TComDataPacket::packet,
                     [&pacotes](const QString& p) { pacotes << p; });
    for (size_t inicio = 0; inicio < bytes.size();) {
        const size_t pedaco = 1 + static_cast<unsigned char>(bytes[inicio]) % 7;
        separador.receive(QByteArray(bytes.data() + inicio,
                                     static_cast<qsizetype>(std::min(pedaco, bytes.size() - inicio))));
        inicio += pedaco;
    }
    for (const QString& pacote : pacotes) {
        MIRVO_FUZZ_EXIGE(pacote.size() <= 64);
        interpreta(pacote, porCracha);
    }
    const QString texto = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    interpreta(texto, porCracha);

    // The keyboard: the command collector and the badge field's filter, key by key.
    QString coletor;
    for (const QChar c : texto) {
        const bool enter = c == QLatin1Char('\r');
        const station::TeclaColetada tecla = station::coletaTecla(coletor, c, enter);
        if (tecla.comando) {
            MIRVO_FUZZ_EXIGE(*tecla.comando == tecla.comando->toUpper());
            station::EstadoComandos estado;
            estado.modoExclusao = porCracha;
            estado.painelOcorrencias = comMarcas;
            const station::SegundaEtapa etapa = station::segundaEtapa(*tecla.comando, estado);
            MIRVO_FUZZ_EXIGE(etapa.acao != station::SegundaEtapa::Acao::Nenhuma || etapa.valor.isEmpty());
        }
        // Outside a command the badge field takes digits, A and B (upper case) and the editing keys only.
        const std::optional<QChar> aceito = station::filtraTeclaCracha(c, false);
        if (aceito)
            MIRVO_FUZZ_EXIGE(aceito->isDigit() || *aceito == QLatin1Char('A') ||
                             *aceito == QLatin1Char('B') || *aceito == QLatin1Char('\b') ||
                             aceito->unicode() == 0x03 || aceito->unicode() == 0x18 ||
                             aceito->unicode() == 0x16);
    }
    return 0;
}
