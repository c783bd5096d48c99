/*
 * Drives the simulated slaughter line. executaLinha reads two company parameters and takes the
 * halves still to classify on the server's date, optionally cut to the first carcasses. planoLinha
 * turns them into an ordered list of reads, failed reads and repeats. A reader output is opened,
 * either a new pseudo-terminal or a given serial device, and the code waits for the station to
 * open it. Each entry's packets are then sent in order, weighing the half first when the scale is
 * on, with a pause after each. With mantemAberto and a pseudo-terminal it finally waits for
 * SIGTERM or SIGINT.
 */
#include "LinhaComando.h"

#include "BalancaSimulada.h"
#include "LinhaSimulada.h"
#include "SaidaLeitor.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"

#include <QSet>
#include <QTextStream>
#include <QThread>

#include <csignal>

namespace mirvo::demo {

namespace {

// A message stays 2.8 s; the station's keep-in-front tick (every second) then gives the badge field its
// focus back, and only the badge field takes a badge.
constexpr int kMensagemAbertaMs = 5000;

// Reads one column of the company's parameter row; a null column and a missing row both give 0.
// The column name is put into the SQL text, so only fixed names are passed.
int parametro(db::Connection& conexao, qint64 empresa, const char* coluna)
{
    db::SqlStatement consulta(conexao, QStringLiteral("SELECT NVL(%1, 0) FROM MIRVO_PEC.PARAMETROS WHERE "
                                                      "CODIGO_EMPRESA = :CODIGO_EMPRESA")
                                           .arg(QLatin1String(coluna)));
    consulta.setParameter(QStringLiteral("CODIGO_EMPRESA"), empresa);
    return consulta.scalar().value_or(0).toInt();
}

// The halves of the first carcasses only.
std::vector<MeiaCarcaca> primeiras(std::vector<MeiaCarcaca> pendentes, int carcacas)
{
    // A negative count keeps every half.
    if (carcacas < 0)
        return pendentes;
    // Carcasses are counted by sequence in order of first appearance. With 2 and halves of
    // sequences 5, 5, 7, 7, 9, the first four are kept and the loop stops at 9; a count of 0 keeps
    // nothing.
    QSet<int> sequencias;
    std::vector<MeiaCarcaca> escolhidas;
    for (MeiaCarcaca& meia : pendentes) {
        if (!sequencias.contains(meia.sequencia)) {
            if (sequencias.size() == carcacas)
                break;
            sequencias.insert(meia.sequencia);
        }
        escolhidas.push_back(std::move(meia));
    }
    return escolhidas;
}

// Blocks SIGTERM and SIGINT on this thread and waits for one, so either signal ends the wait and
// lets executaLinha return 0.
void esperaTermino()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    int sinal = 0;
    sigwait(&sinais, &sinal);
}

} // namespace

int executaLinha(db::Connection& conexao, const ParametrosLinha& parametros, QTextStream& saida)
{
    conexao.setSessionCompany(parametros.empresa);
    const QDate dataAbate = host::DataHoraServidor(conexao).date();
    // Band-wise plants list bands rather than whole carcasses; the flag is passed to
    // carcacasPendentes and picks the wording of the summary line.
    const bool porBanda = parametro(conexao, parametros.empresa, "UTILIZA_DESCLASSIFICACAO_BANDA") == 1;
    OpcoesLinha opcoes;
    opcoes.falhas = parametros.falhas;
    opcoes.semente = parametros.semente;
    // salvaNaLeitura is on exactly when the station is not set to confirm the gender.
    opcoes.salvaNaLeitura = parametro(conexao, parametros.empresa, "CONFIRMAR_GENERO_CLAS_FINAL") == 0;

    const std::vector<MeiaCarcaca> pendentes =
        primeiras(carcacasPendentes(conexao, parametros.empresa, dataAbate, porBanda), parametros.carcacas);
    // An empty list, including the one --carcacas 0 gives, stops the run before any reader is
    // opened.
    if (pendentes.empty())
        throw Error(QStringLiteral("Nenhuma carcaça a classificar em %1 na empresa %2.")
                        .arg(dataAbate.toString(QStringLiteral("dd/MM/yyyy")))
                        .arg(parametros.empresa));
    const std::vector<EnvioLinha> plano =
        planoLinha(pendentes, dataAbate, crachasDoDia(conexao, parametros.empresa, dataAbate), opcoes);

    // Without --dispositivo a new pseudo-terminal is created, and its path is printed for the
    // station to open.
    std::unique_ptr<SaidaLeitor> leitor =
        parametros.dispositivo.isEmpty()
            ? SaidaLeitor::criaPseudoTerminal()
            : SaidaLeitor::abreDispositivo(parametros.dispositivo, parametros.velocidade);
    saida << "leitor: " << leitor->caminho() << Qt::endl;
    if (!leitor->esperaLeitor(parametros.esperaLeitorMs))
        throw Error(QStringLiteral("Nenhuma estação abriu %1 em %2 ms.")
                        .arg(leitor->caminho())
                        .arg(parametros.esperaLeitorMs));
    saida << "Linha de " << dataAbate.toString(QStringLiteral("dd/MM/yyyy")) << ": " << pendentes.size()
          << (porBanda ? " bandas" : " carcaças") << ", uma a cada " << parametros.intervaloMs << " ms."
          << Qt::endl;
    // The station empties the port's buffers once it is open; what came before would be lost.
    QThread::msleep(static_cast<unsigned long>(std::min(parametros.intervaloMs, 1000)));

    // The scale shares the connection and the line's seed.
    std::optional<BalancaSimulada> balanca;
    if (parametros.balanca)
        balanca.emplace(conexao, parametros.semente);
    int lidas = 0;
    for (const EnvioLinha& envio : plano) {
        // Only reads are weighed, just before their packets are sent, so failed reads and repeats
        // add no weighing.
        if (balanca && envio.tipo == EnvioLinha::Tipo::Leitura) {
            if (const qint64 pesagem = balanca->pesa(envio.carcaca))
                saida << "balança: pesagem " << pesagem << " do lote " << envio.carcaca.idLote << Qt::endl;
        }
        for (const QByteArray& pacote : envio.pacotes)
            leitor->envia(pacote);
        saida << descricaoEnvio(envio) << Qt::endl;
        // A read waits exactly intervaloMs; any other entry waits at least kMensagemAbertaMs, e.g.
        // with intervaloMs 2500 a failed read waits 5000 ms.
        const bool lida = envio.tipo == EnvioLinha::Tipo::Leitura;
        lidas += lida ? 1 : 0;
        // After a bad read the next label is read once the message has gone.
        QThread::msleep(static_cast<unsigned long>(
            lida ? parametros.intervaloMs : std::max(parametros.intervaloMs, kMensagemAbertaMs)));
    }
    // Every entry that is not a read is counted as a failure or repeat.
    saida << "Fim da linha: " << lidas << " leituras, " << plano.size() - static_cast<std::size_t>(lidas)
          << " falhas e repetições." << Qt::endl;
    // Only a pseudo-terminal created by this process is kept open; with a given device the
    // function returns at once.
    if (parametros.mantemAberto && parametros.dispositivo.isEmpty())
        esperaTermino();
    return 0;
}

} // namespace mirvo::demo
