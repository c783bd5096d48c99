#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace mirvo::db {
class Connection;
}

namespace mirvo::host {

// Parity of a serial device as the workstation row names it.
enum TParidadePeriferico : std::uint8_t
{
    ppNenhum,
    ppPar,
    ppImpar,
    ppMarca,
    ppEspaco,
};

// Flow control of a serial device as the workstation row names it.
enum TControleFluxo : std::uint8_t
{
    cfNenhum,
    cfHardware,
    cfSoftware,
};

// The serial devices of one workstation (MIRVO_PCP.PARAMETRO_BALANCA): scale, two barcode readers, pH
// meter, and a few station flags. The initial values are those of a workstation without a row.
struct TParametrizacaoPeriferico
{
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString PortaComunicacao;
    qint32 TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    qint32 UtilizaEstabilizacaoBalanca = 1;
    qint32 UtilizaEstabilizacaoBalancao = 1;
    qint32 TamanhoString = 0;
    qint32 NumeroDecimais = 0;
    qint32 CaracterInicio = 0;
    qint32 CaracterFim = 0;
    qint32 PosicoesInicioPeso = 0;
    qint32 PosicoesInicioEstab = 0;
    qint32 QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    qint32 BitsSegundos = 0;
    qint32 BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    QString PortaComunicacaoLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    qint32 BitsSegundosLeitor = 0;
    qint32 BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    qint32 EnviarFeedBackLeitorSerial = 0;
    qint32 AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    qint32 BitsSegundosLeitor2 = 0;
    qint32 BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    qint32 EnviarFeedBackLeitorSerial2 = 0;
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    qint32 BitsSegundosLeitorPH = 0;
    qint32 BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    qint32 TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    qint32 TamanhoMedicaoPH = 0;
    qint32 PosicaoInicioMedicaoPH = 0;
    qint32 NumeroDecimaisMedicaoPH = 0;
    bool UsaSpoolImpressaoEtiqueta = false;
    qint32 TerminalSemPortaSerial = 0;
    qint32 terminalDIF = 0;
};

// The parity a row's text names, compared in upper case: "NENHUM", "PAR", "ÍMPAR", "MARCA"; any other
// text (an empty one included) is space parity.
TParidadePeriferico paridadeDoTexto(const QString& texto);
// The flow control a row's text names, compared in upper case: "NENHUM", "HARDWARE", "SOFTWARE"; any
// other text is none.
TControleFluxo controleFluxoDoTexto(const QString& texto);

// The device row of the workstation in the company; without a row, the initial values (no error).
TParametrizacaoPeriferico CarregaParametrosBalanca(db::Connection& connection, qint32 codigoEmpresa,
                                                   const QString& nomeEstacao);

} // namespace mirvo::host
