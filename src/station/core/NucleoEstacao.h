#pragma once

#include "station/core/ClassificacaoFinalDados.h"
#include "station/core/OperadorForaDeTransacao.h"
#include "station/core/ParametrosEstacao.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace mirvo::host {
class OperatorInteraction;
}

namespace mirvo::station {

class InteracaoEstacao;

// The station's fields kept between events (the window's names).
struct EstadoEstacao
{
    QByteArray estacaoTrabalho; // filled on first use
    QVariant vTipoSequenciaAbate;
    QString vBanda = QStringLiteral("AB");
    QString vCracha; // badge of the last classification (saved), for the last-label reprint
    QString vBandaCracha = QStringLiteral("AB"); // band of that classification; vBanda is the one being read
    QString vSequencia;                          // badge sent to the grading service
    QString vCodigoBarraUSB;                     // command code being collected from a typing reader
    QVariant vEndereco;
    QString banda; // band chosen for quality occurrences
    bool vErro = false;
    bool ModoExclusaoOcorrenciaAtivo = false;
};

// The choices of the last classification, the defaults of a new start.
struct PadroesClassificacao
{
    QVariant especie, tipificacao, tipificacaoCarcaca, qualidade, idade, lote;
};

// The station without its window: the data sets, the parameters value, the state, and the operator seams
// the rules talk through. The rule and flow classes are built over it; the window owns one.
class NucleoEstacao
{
public:
    NucleoEstacao(db::Connection& conexao, host::OperatorInteraction& operador, InteracaoEstacao& interacao);
    NucleoEstacao(const NucleoEstacao&) = delete;
    NucleoEstacao& operator=(const NucleoEstacao&) = delete;

    TClassificacaoFinalDados dados;
    ParametrosEstacao parametros;
    EstadoEstacao estado;
    // The operator behind the seam that holds messages back while a transaction is open.
    OperadorForaDeTransacao operadorForaDeTransacao;
    host::OperatorInteraction& operador;
    InteracaoEstacao& interacao;

    db::Connection& conexao() { return dados.DBXConnection; }

    // The workstation name, read once.
    QString RetornaEstacao();
    // Company, device row and DIF switch of the workstation (creation step).
    void CarregaEstacao();
    // Opens Q_Parametros and reads the parameters value from every source.
    void CarregaParametros();
    // The show step: the state of a new start and the service row read again; answers the server's date
    // and time, the day the window starts on.
    QDateTime IniciaExibicao();
    // Then the production line of that day and the slaughter sequence type, which the plant must have set
    // (an error with the operator's text otherwise).
    void VerificaConfiguracao(const QDateTime& agora);

    // The last badge classified (vCracha) and the choices of the last classification; the lookup lists
    // are opened on them. Nothing when no record is classified on the reference day.
    std::optional<PadroesClassificacao> ParametrosUltimaClassificacao(const QDate& dataAbate);
    // The workstation's printer ports (cdsParametroBalanca) read for the session company; without a first
    // port the operator picks one, stored at once (one printer when the count is not set). False, after its
    // message, when the workstation has no row.
    bool AjustaPortasImpressora();
    // Reopens the address list for the date and moves to its first row.
    void AbreEnderecos(const QDate& dataAbate);
    // Reopens the chamber panel for the current address.
    void AtualizaCamara(const QDate& dataAbate);
    // Reopens the species list for the record's lot (or the last one set) and sex.
    void AbreEspeciesDoRegistro(bool reabre);
    // Reopens the age ranges for the current species.
    void AbreIdadesDaEspecie();

    // The classified-list tick: reopened, the operator's row kept.
    void AtualizaCarcacasClassificadas();

    // The message window, modal, at a font size.
    void ExibeMensagem(const QString& texto, int tamanhoFonte);
    // A message that closes itself after 2.8 seconds.
    void MensagemAutomatica(const QString& texto, int tamanhoFonte);
    // The messages a transaction held back, once it has ended.
    void MostraMensagensAdiadas() { operadorForaDeTransacao.mostraAdiadas(); }

    bool registroAberto() const;
};

} // namespace mirvo::station
