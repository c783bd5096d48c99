/*
 * Sends GRF label files stored in the database to a printer port. The expected order is: load the
 * packages and the packages linked to the listed layouts, then pre-select packages with
 * `PreSelecionaPacotes`, then let `EscolheArquivosGrf` put the chosen package ids under key 1 of
 * MIRVO.CLAUSULA_IN and read their files, and finally call `EnviaArquivosGrf`. That last step
 * writes each selected file to the port and logs it in a transaction of its own. Each outcome goes
 * to the operator's memo and the file's status.
 */
#include "labels/ArquivosGrf.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"
#include "host/OperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "labels/PortWriters.h"
#include "labels/PortaImpressaoArquivo.h"

#include <algorithm>

namespace mirvo::labels {

namespace {

// Same key as "CHAVE = 1" in `kGrfItem`; clearing and filling it decides which packages' files are
// read.
constexpr qint32 kChavePacotes = 1;

const QString kGrf = QStringLiteral("SELECT 0 SELECIONADO,\n"
                                    "       P.*\n"
                                    "FROM MIRVO_PCP.PACOTE_GRF P\n"
                                    "ORDER BY P.ID_PACOTE_GRF");

// Reads the layouts whose ids are listed under key 99 of MIRVO.CLAUSULA_IN; `kExpGrf` reads their
// packages under the same key.
const QString kLayoutsGrf =
    QStringLiteral("SELECT LE.ID_LAYOUT_EXP\n"
                   "      ,LE.DESCRICAO\n"
                   "  FROM MIRVO_VEN.LAYOUT_EXP LE\n"
                   " WHERE LE.ID_LAYOUT_EXP IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 99)\n"
                   " ORDER BY LE.ID_LAYOUT_EXP ASC");

const QString kExpGrf =
    QStringLiteral("SELECT\n"
                   "      EXG.ID_PACOTE_GRF\n"
                   "FROM MIRVO_VEN.LAYOUT_EXP_GRF EXG\n"
                   "WHERE EXG.ID_LAYOUT_EXP IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 99)\n"
                   "ORDER BY EXG.ID_PACOTE_GRF");

// Every file starts selected, with a blank status padded to 254 characters.
const QString kGrfItem =
    QStringLiteral("SELECT 1 SELECIONADO, G.ID_ARQUIVOS_GRF, g.nome_arquivo, lpad(' ', 254) status\n"
                   "      ,P.DESCRICAO DESCRICAO_PACOTE\n"
                   "  FROM MIRVO_PCP.ARQUIVOS_GRF G\n"
                   "      ,MIRVO_PCP.PACOTE_GRF   P\n"
                   " WHERE P.ID_PACOTE_GRF = G.ID_PACOTE_GRF\n"
                   "   AND G.ID_PACOTE_GRF  IN (SELECT NUMERO\n"
                   "                             FROM MIRVO.CLAUSULA_IN\n"
                   "                            WHERE CHAVE = 1)\n"
                   "ORDER BY P.ID_PACOTE_GRF");

const QString kArqGrf = QStringLiteral("SELECT ARQUIVO\n"
                                       "FROM MIRVO_PCP.ARQUIVOS_GRF \n"
                                       "WHERE ID_ARQUIVOS_GRF = :ID_ARQUIVOS_GRF");

// The suite commits the log row inside its block; here the row is a unit of its own.
const QString kLogEnvio = QStringLiteral(
    "insert into mirvo_pcp.arquivos_grf_impressao (id_arquivos_grf_impressao, id_arquivos_grf, "
    "descricao_pacote, "
    "nome_arquivo, data_impressao, usuario_impressao, estacao_trabalho, porta_impressao) values "
    "(mirvo_pcp.sq_arquivos_grf_impressao.nextval, :id_arquivos_grf, :descricao_pacote, :nome_arquivo, "
    "sysdate, "
    "trim(user), :estacao_trabalho, :porta_impressao)");

// Package numbers compared as the walk compares them: as text.
QString numeroTexto(const QVariant& valor)
{
    // Example: 2.0 and 2 both become "2", so a package id read as a float still matches one read
    // as an integer.
    return QString::number(valor.toLongLong());
}

void registraEnvio(db::Connection& connection, const ArquivoGrf& arquivo, const QString& estacao,
                   const QString& porta)
{
    // A log row that commits must not take the caller's pending work with it.
    if (connection.inTransaction())
        throw Error(QStringLiteral("O registro do envio não pode ser gravado com uma transação em aberto."));
    // The guard wraps only this insert, which is committed on its own.
    db::TransactionGuard transacao(connection);
    db::SqlStatement insercao(connection, kLogEnvio);
    // The id is bound as a float, the same way `leArquivo` binds it.
    insercao.setParameterType(QStringLiteral("id_arquivos_grf"), db::FieldType::Float);
    insercao.setParameter(QStringLiteral("id_arquivos_grf"), arquivo.id.toDouble());
    insercao.setParameter(QStringLiteral("descricao_pacote"), arquivo.pacote);
    insercao.setParameter(QStringLiteral("nome_arquivo"), arquivo.nome);
    insercao.setParameter(QStringLiteral("estacao_trabalho"), estacao);
    insercao.setParameter(QStringLiteral("porta_impressao"), porta);
    insercao.execute();
    transacao.commit();
}

QString leArquivo(db::Connection& connection, const QVariant& id)
{
    db::SqlStatement consulta(connection, kArqGrf);
    consulta.setParameterType(QStringLiteral("ID_ARQUIVOS_GRF"), db::FieldType::Float);
    consulta.setParameter(QStringLiteral("ID_ARQUIVOS_GRF"), id.toDouble());
    consulta.execute();
    // A file id with no row gives an empty text, and that empty text is still written to the port.
    return consulta.next() ? consulta.value(0).toString() : QString();
}

// One file to the port and its log row; false when it failed. The memo gets the file's lines.
bool enviaArquivo(db::Connection& connection, const PrinterPortMap& ports,
                  host::OperatorInteraction& operador, const QString& porta, const QString& estacao,
                  ArquivoGrf& arquivo, QStringList& memo)
{
    try {
        // The "GENERIC" port is refused: the operator is told, and the throw is caught below as a
        // failure for this file.
        if (porta == QLatin1String("GENERIC")) {
            const QString recusa = QStringLiteral("Porta inválida! (") + porta + QLatin1Char(')');
            operador.showMessage(host::MessageKind::Error, recusa);
            throw Error(recusa);
        }
        std::optional<GrfWriter> writer;
        try {
            writer.emplace(ports, porta);
        } catch (const PrinterPortError&) {
            memo << QStringLiteral("FALHA: Acesso Negado. Arquivo ") + arquivo.nome;
            arquivo.status = QStringLiteral("Falhou");
            return false;
        }
        writer->write(leArquivo(connection, arquivo.id));
        writer->close();
        memo << QStringLiteral("SUCESSO: Arquivo ") + arquivo.nome + QStringLiteral(" OK!");
        // Unselected after printing, so a repeat call does not print it again.
        arquivo.selecionado = 0;
        arquivo.status = QStringLiteral("Enviado com sucesso!");
        // The log row is written after the file has gone to the port. If it throws, a FALHA line
        // follows the SUCESSO line and the file counts as failed, although it was printed and is
        // no longer selected.
        registraEnvio(connection, arquivo, estacao, porta);
        return true;
    } catch (const Error& e) {
        memo << QStringLiteral("FALHA: ") + e.message() + QStringLiteral(". Arquivo ") + arquivo.nome;
        arquivo.status = QStringLiteral("Falhou");
        return false;
    }
}

} // namespace

// All packages start unselected; `PreSelecionaPacotes` marks the linked ones.
std::vector<PacoteGrf> lePacotesGrf(db::Connection& connection)
{
    db::SqlStatement consulta(connection, kGrf);
    consulta.execute();
    std::vector<PacoteGrf> pacotes;
    while (consulta.next())
        pacotes.push_back({consulta.value(QStringLiteral("ID_PACOTE_GRF")),
                           consulta.value(QStringLiteral("DESCRICAO")).toString(), 0});
    return pacotes;
}

std::vector<LayoutGrf> leLayoutsGrf(db::Connection& connection)
{
    db::SqlStatement consulta(connection, kLayoutsGrf);
    consulta.execute();
    std::vector<LayoutGrf> layouts;
    while (consulta.next())
        layouts.push_back({consulta.value(0), consulta.value(1).toString()});
    return layouts;
}

std::vector<QVariant> lePacotesDosLayouts(db::Connection& connection)
{
    db::SqlStatement consulta(connection, kExpGrf);
    consulta.execute();
    std::vector<QVariant> pacotes;
    while (consulta.next())
        pacotes.push_back(consulta.value(0));
    return pacotes;
}

// Walks both lists in step, relying on both queries being ordered by package id. A mismatch
// advances only the package side; a match marks the package and advances both. Example: packages
// 1, 2, 3, 5 and linked 2, 5 mark 2 and 5 in four steps. A linked id that has no package makes the
// walk run past every later package, so none after it is marked.
void PreSelecionaPacotes(std::vector<PacoteGrf>& pacotes, const std::vector<QVariant>& vinculados)
{
    size_t p = 0;
    size_t v = 0;
    for (size_t passo = 0; passo < pacotes.size() && p < pacotes.size() && v < vinculados.size(); ++passo) {
        if (numeroTexto(pacotes[p].id) != numeroTexto(vinculados[v])) {
            ++p;
        } else {
            pacotes[p].selecionado = 1;
            ++p;
            ++v;
        }
    }
}

std::vector<ArquivoGrf> leArquivosGrf(db::Connection& connection)
{
    db::SqlStatement consulta(connection, kGrfItem);
    consulta.execute();
    std::vector<ArquivoGrf> arquivos;
    while (consulta.next())
        arquivos.push_back({1, consulta.value(QStringLiteral("ID_ARQUIVOS_GRF")),
                            consulta.value(QStringLiteral("NOME_ARQUIVO")).toString(),
                            consulta.value(QStringLiteral("STATUS")).toString(),
                            consulta.value(QStringLiteral("DESCRICAO_PACOTE")).toString()});
    return arquivos;
}

std::optional<ArquivosEscolhidos> EscolheArquivosGrf(db::Connection& connection,
                                                     host::OperatorInteraction& operador,
                                                     const std::vector<PacoteGrf>& pacotes,
                                                     const QString& arquivoPorta)
{
    // Clearing first keeps an earlier call's selections out of this file query.
    host::LimpaClausulaIn(connection, kChavePacotes);
    const std::optional<QString> porta = lePortaImpressao(arquivoPorta);
    // With no port read from `arquivoPorta`, the call returns before any package is listed.
    if (!porta) {
        operador.showMessage(host::MessageKind::Error,
                             QStringLiteral("A porta de impressão não foi selecionada!"));
        return std::nullopt;
    }
    for (const PacoteGrf& pacote : pacotes)
        if (pacote.selecionado == 1)
            host::InsereClausulaIn(connection, kChavePacotes, pacote.id.toDouble());
    // Only files of packages marked 1 are read, through the key just filled.
    ArquivosEscolhidos escolhidos{*porta, leArquivosGrf(connection)};
    if (escolhidos.arquivos.empty()) {
        operador.showMessage(host::MessageKind::Warning,
                             QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
        return std::nullopt;
    }
    return escolhidos;
}

// Returns the number of failed files, or 0 with a warning when none was selected. `enviado` gets
// each sent file's index and only the memo lines that file added.
int EnviaArquivosGrf(db::Connection& connection, const PrinterPortMap& ports,
                     host::OperatorInteraction& operador, const QString& porta,
                     std::vector<ArquivoGrf>& arquivos, QStringList& memo, const ArquivoGrfEnviado& enviado)
{
    // The memo holds only this call's lines.
    memo.clear();
    const bool algum =
        std::any_of(arquivos.begin(), arquivos.end(), [](const ArquivoGrf& a) { return a.selecionado == 1; });
    if (!algum) {
        operador.showMessage(host::MessageKind::Warning,
                             QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
        return 0;
    }
    const QString estacao = host::NomeEstacao();
    int falhas = 0;
    for (size_t indice = 0; indice < arquivos.size(); ++indice) {
        ArquivoGrf& arquivo = arquivos[indice];
        if (arquivo.selecionado != 1)
            continue;
        // Marks where this file's lines start, so the callback gets just those.
        const qsizetype linhasAntes = memo.size();
        if (!enviaArquivo(connection, ports, operador, porta, estacao, arquivo, memo))
            ++falhas;
        if (enviado)
            enviado(indice, memo.mid(linhasAntes));
    }
    if (falhas > 0)
        operador.showMessage(
            host::MessageKind::Warning,
            QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"));
    else
        operador.showMessage(host::MessageKind::Information,
                             QStringLiteral("Procedimento de Envio concluído!"));
    return falhas;
}

} // namespace mirvo::labels
