/*
 * Reads tuning values for the traceability services from the module settings file. It also queues
 * classification and rescue-weight reports for the outgoing integration and asks an external API
 * for a carcass's automatic quality. EnvioRastreabilidade builds one report per band side plus an
 * optional rescue-weight report and stores them through RelatoriosPendentes, inside the current
 * transaction or its own. It then calls the notifier with the count.
 * ServicoClassificacaoAutomatica positions cds_Qualidade on the API's grading, or on a parameter
 * default when the answer is empty, and turns any Error into a shown message and SilentAbort.
 */
#include "station/core/ServicosRastreabilidade.h"

#include "database/Errors.h"
#include "database/TransactionGuard.h"
#include "host/RolePassword.h"
#include "integration/CamposVandorix.h"
#include "integration/LeitorJSON.h"
#include "integration/TFMXAutenticacao.h"
#include "integration/TFMXVandorix.h"
#include "station/core/NucleoEstacao.h"

#include <QFileInfo>
#include <QSettings>

namespace mirvo::station {

using integration::RelatorioPendente;
using integration::TIntegracao;

namespace {

// Integration name passed to the credential lookup of the automatic quality API.
const QString kVandorix = QStringLiteral("VANDORIX");

} // namespace

// Starts from the defaults already in ConfiguracaoServicos and overrides them from the
// Rastreabilidade group; without a settings file every default stays.
ConfiguracaoServicos ConfiguracaoServicos::le()
{
    ConfiguracaoServicos c;
    const QString arquivo = host::moduleSettingsFile();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return c;
    const QSettings s(arquivo, QSettings::IniFormat);
    // A key that is absent, not an integer or not positive keeps its default. Example:
    // LimitePendentes=0 or =abc keeps the default, while =50 gives 50.
    const auto inteiro = [&](const char* chave, int padrao) {
        bool ok = false;
        const int valor = s.value(QStringLiteral("Rastreabilidade/") + QLatin1String(chave)).toInt(&ok);
        return ok && valor > 0 ? valor : padrao;
    };
    c.limiteClassificacaoMs = inteiro("LimiteClassificacaoMs", c.limiteClassificacaoMs);
    c.limitePendentes = inteiro("LimitePendentes", c.limitePendentes);
    c.esperaInicialMs = inteiro("EsperaInicialMs", c.esperaInicialMs);
    c.esperaMaximaMs = inteiro("EsperaMaximaMs", c.esperaMaximaMs);
    return c;
}

EnvioRastreabilidade::EnvioRastreabilidade(NucleoEstacao& nucleo, std::function<void(int)> avisa)
    : nucleo_(nucleo), avisa_(std::move(avisa))
{
}

// Opens Q_TestaMetodo only when it is closed and then leaves it open, so later calls reuse that
// first result. Any row counts as configured.
bool EnvioRastreabilidade::servicoConfigurado()
{
    db::CachedDataSet& testa = nucleo_.dados.Q_TestaMetodo;
    if (!testa.isActive())
        testa.open();
    return !testa.isEmpty();
}

// Returns a report for side 1 and, for band B or AB, also one for side 2; a side whose query has
// no row is skipped.
std::vector<RelatorioPendente>
EnvioRastreabilidade::EnviaClassificacaoRastreabilidade(const QString& banda, const QVariant& idRegistroAbate,
                                                        const QVariant& idLoteAbate)
{
    std::vector<RelatorioPendente> relatorios;
    db::CachedDataSet& q = nucleo_.dados.Q_EnviaClassificacaoAbate;
    const auto lado = [&](int numero) {
        q.close();
        // The query takes the lot id under two parameter names, both set to the same value.
        q.setParameter(QStringLiteral("ID_LOTE_ABATE_1"), idLoteAbate.toLongLong());
        q.setParameter(QStringLiteral("ID_LOTE_ABATE_2"), idLoteAbate.toLongLong());
        q.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), idRegistroAbate.toLongLong());
        q.setParameter(QStringLiteral("DIF"), nucleo_.parametros.classificadoDif());
        q.setParameter(QStringLiteral("banda"), numero);
        q.open();
        // Without a row (band A not classified yet) the operation has nothing to send.
        if (q.isEmpty())
            return;
        RelatorioPendente r;
        r.codigoEmpresa = nucleo_.dados.v_DEFAULT_COMPANY.toInt();
        r.tipo = TIntegracao::tiClassificacaoAbate;
        r.identificador = QStringLiteral("Lote %1 - Sequêncial %2 - Banda %3")
                              .arg(q.value(QStringLiteral("nr_lote_abate")).toString(),
                                   q.value(QStringLiteral("nr_sequencial")).toString(),
                                   q.value(QStringLiteral("nr_banda")).toString());
        r.payload = integration::DataSetParaJSON(&q, integration::CamposClassificacaoAbate());
        r.idRegistroAbate = idRegistroAbate;
        relatorios.push_back(std::move(r));
    };
    lado(1);
    // Example: for band "B", sides 1 and 2 are both asked for. If band A is not classified yet,
    // only the side 2 report is returned.
    if (banda == QStringLiteral("B") || banda == QStringLiteral("AB"))
        lado(2);
    return relatorios;
}

// Only in final classification mode 2 on a DIF terminal. The ids go to the query as doubles, and
// at most one report is returned, labelled for both bands.
std::vector<RelatorioPendente> EnvioRastreabilidade::EnviaPesoResgate(const QVariant& idRegistroAbate,
                                                                      const QVariant& idLoteAbate)
{
    if (nucleo_.parametros.inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")) != 2 ||
        !nucleo_.parametros.terminalDIF())
        return {};
    db::CachedDataSet& q = nucleo_.dados.Q_EnviaPesoResgate;
    q.close();
    q.setParameter(QStringLiteral("id_registro_abate"), idRegistroAbate.toDouble());
    q.setParameter(QStringLiteral("id_lote_abate"), idLoteAbate.toDouble());
    q.open();
    if (q.isEmpty())
        return {};
    RelatorioPendente r;
    r.codigoEmpresa = nucleo_.dados.v_DEFAULT_COMPANY.toInt();
    r.tipo = TIntegracao::tiPesoResgate;
    r.identificador = QStringLiteral("Lote %1 - Banda 1 e 2 - Sequência %2")
                          .arg(q.value(QStringLiteral("NUMERO_LOTE")).toString(),
                               q.value(QStringLiteral("SEQUENCIA")).toString());
    r.payload = integration::DataSetParaJSON(&q, integration::CamposPesoResgate());
    r.idRegistroAbate = idRegistroAbate;
    return {std::move(r)};
}

// Queues the reports, then notifies with the number queued, which it also returns.
int EnvioRastreabilidade::EntregaGravacao(const QString& banda, const QVariant& idRegistroAbate,
                                          const QVariant& idLoteAbate)
{
    const int quantos = IncluiGravacao(banda, idRegistroAbate, idLoteAbate);
    AvisaGravacao(quantos);
    return quantos;
}

// No notification is sent for zero reports or when no notifier was given.
void EnvioRastreabilidade::AvisaGravacao(int quantos)
{
    if (quantos > 0 && avisa_)
        avisa_(quantos);
}

// Returns the number of reports queued. It is 0 when no sending method is configured or when
// neither query found a row.
int EnvioRastreabilidade::IncluiGravacao(const QString& banda, const QVariant& idRegistroAbate,
                                         const QVariant& idLoteAbate)
{
    if (!servicoConfigurado())
        return 0;
    std::vector<RelatorioPendente> relatorios =
        EnviaClassificacaoRastreabilidade(banda, idRegistroAbate, idLoteAbate);
    for (RelatorioPendente& r : EnviaPesoResgate(idRegistroAbate, idLoteAbate))
        relatorios.push_back(std::move(r));
    if (relatorios.empty())
        return 0;
    db::Connection& conexao = nucleo_.conexao();
    integration::RelatoriosPendentes pendentes(conexao, nucleo_.RetornaEstacao());
    // Inside the caller's transaction, such as a save, the rows join it and are committed with it.
    // Otherwise a guard opens a transaction that is committed only after inclui returns.
    if (conexao.inTransaction()) {
        pendentes.inclui(relatorios);
    } else {
        db::TransactionGuard transacao(conexao);
        pendentes.inclui(relatorios);
        transacao.commit();
    }
    return static_cast<int>(relatorios.size());
}

// limiteMs is handed to the API client as its transport limit on each query.
ServicoClassificacaoAutomatica::ServicoClassificacaoAutomatica(NucleoEstacao& nucleo, int limiteMs)
    : nucleo_(nucleo), limiteMs_(limiteMs)
{
}

// Opens cds_Qualidade if closed and positions it on the row whose campo equals valor, then calls
// aoAbrirLista when set. No match throws Error, with naoLocalizada appended to the message.
void ServicoClassificacaoAutomatica::escolheQualidade(const QString& campo, const QVariant& valor,
                                                      const QString& naoLocalizada)
{
    db::CachedDataSet& qualidades = nucleo_.dados.cds_Qualidade;
    if (!qualidades.isActive())
        qualidades.open();
    if (!qualidades.locate(campo, valor))
        throw Error(QStringLiteral("Atenção! Qualidade da carcaça não localizada! ") + naoLocalizada);
    if (nucleo_.dados.aoAbrirLista)
        nucleo_.dados.aoAbrirLista(qualidades);
}

void ServicoClassificacaoAutomatica::ConsultaQualidadeAutomatica(const QString& sequencia, int banda,
                                                                 const QDate& dataAbate)
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    const int idApi = nucleo_.parametros.inteiro(QStringLiteral("ID_API_CLASS_AUTO_CARCACA"));
    // Without an API id, the message is shown and the method returns normally, leaving the quality
    // list as it was.
    if (idApi == 0) {
        nucleo_.ExibeMensagem(QStringLiteral("Atenção! Api Classificação Automatizada 2.0 não informada nos "
                                             "Parâmetros de Matéria-Prima - Aba Abate - Rastreabilidade - "
                                             "Ponto de Controle"),
                              12);
        return;
    }
    const QString nomeApi =
        nucleo_.parametros.valor(QStringLiteral("DESC_API_CLASS_AUTO_CARCACA")).toString();
    const QString falha =
        QStringLiteral("Atenção! Falha ao obter a Qualidade Automática! Verifique a integração ") +
        QString::number(idApi) + QStringLiteral(" - ") + nomeApi;
    try {
        const int empresa = dados.v_DEFAULT_COMPANY.toInt();
        const integration::TFMXAutenticacao credenciais(nucleo_.conexao(), empresa, kVandorix, idApi);
        integration::TFMXVandorix cliente;
        cliente.setIdApiIntegracao(idApi);
        cliente.setCodigoEmpresaAutenticacao(empresa);
        cliente.setSQLConexao(&nucleo_.conexao());
        cliente.setIdentificador(
            QStringLiteral("Data Abate %1 - Sequêncial %2 - Banda %3")
                .arg(dataAbate.toString(QStringLiteral("dd/MM/yyyy")), sequencia, QString::number(banda)));
        cliente.setLimiteSegundoTransporte(limiteMs_);
        QString resposta;
        // An Error from the client is treated as an empty answer, so it falls through to the
        // default quality below instead of failing.
        try {
            cliente.ConsultaSequencialMETODO_IA(dataAbate.startOfDay(), sequencia, banda, resposta);
        } catch (const Error&) {
            resposta.clear();
        }

        if (resposta.isEmpty()) {
            // Q_Parametros is opened for the company only when closed, so an open one is read as
            // it stands.
            if (!dados.Q_Parametros.isActive()) {
                dados.Q_Parametros.setParameter(QStringLiteral("EMPRESA"), QString::number(empresa));
                dados.Q_Parametros.open();
            }
            const QVariant padrao = dados.Parametro(QStringLiteral("ID_QUALIDADE_CARCACA_IA"));
            // With no default quality configured, the empty answer becomes an error.
            if (padrao.isNull())
                throw Error(falha + QStringLiteral("Erro: Retorno vazio."));
            escolheQualidade(QStringLiteral("ID_QUALIDADE_CARCACA"), padrao,
                             padrao.toString() + QStringLiteral(" - ") +
                                 dados.ParametroTexto(QStringLiteral("DESCR_QUAL_PADRAO_CARCACA")));
            return;
        }
        using integration::LeitorJSON;
        const LeitorJSON::Json objeto = LeitorJSON::objeto(resposta);
        const LeitorJSON::Json* codigo = LeitorJSON::procura(objeto, QStringLiteral("code"));
        // A boolean true in "code" marks an API error, and the API's message is appended to it.
        if (codigo && codigo->is_boolean() && codigo->get<bool>())
            throw Error(falha + QStringLiteral(" Erro: ") +
                        LeitorJSON::texto(objeto, QStringLiteral("message")));
        const LeitorJSON::Json* data = LeitorJSON::procura(objeto, QStringLiteral("data"));
        if (!data)
            throw Error(falha + QStringLiteral("Erro: Bloco Data não encontrado."));
        const QString idClassificacao = LeitorJSON::texto(*data, QStringLiteral("gradingId"));
        bool ok = false;
        // gradingId must be integer text: "17" locates ID_CLASSIFICACAO 17, while "17a" throws.
        const qlonglong id = idClassificacao.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(idClassificacao));
        escolheQualidade(QStringLiteral("ID_CLASSIFICACAO"), id,
                         idClassificacao + QStringLiteral(" - ") +
                             LeitorJSON::texto(*data, QStringLiteral("gradingName")));
    } catch (const SilentAbort&) {
        throw;
    } catch (const Error& e) {
        nucleo_.ExibeMensagem(e.message(), 12);
        dados.cds_Qualidade.close();
        throw SilentAbort();
    }
}

} // namespace mirvo::station
