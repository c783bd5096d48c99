/*
 * Prints one badge's labels. imprimirEtiquetas reads the layout's data SQL and template flag once,
 * sends each selected destination to imprimeDestino, and then marks the print when asked.
 * imprimeDestino narrows the data SQL to the destination's pieces. It then either hands the
 * prepared statement to the ZPL engine, or builds a SELECT through LayoutSelect that formats every
 * field, reads all its rows and writes them to the port copy by copy. The two member statements,
 * FTempSQL and the column cache are shared across calls; each destination leaves the statements
 * closed and FTempSQL empty, on success or error.
 */
#include "labels/ImprimeEtqClass.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "host/SharedRoutines.h"
#include "labels/EtiquetaZPL.h"
#include "labels/LayoutSelect.h"
#include "labels/PausaImpressora.h"
#include "labels/PortWriters.h"
#include "labels/RegistraImpressao.h"
#include "labels/TextRules.h"

#include <QRegularExpression>
#include <optional>

namespace mirvo::labels {

namespace {

// The fields of a layout, line by line.
const QString kCampos = QStringLiteral(
    "  SELECT R.ORDEM ORDEM_REGISTRO                   , L.ID_LAYOUT_EXP_CAMPO                 "
    "     , L.ID_LAYOUT_EXP_REGISTRO                   , L.ORDEM                               "
    "     , L.TIPO                                     , L.FORMATO                             "
    "     , L.TAMANHO                                  , L.CONTEUDO                            "
    "     , L.NOME                                  FROM MIRVO_VEN.LAYOUT_EXP_CAMPO L,         "
    "       MIRVO_VEN.LAYOUT_EXP_REGISTRO R        WHERE L.ID_LAYOUT_EXP_REGISTRO = R.ID_LAYOUT"
    "_EXP_REGISTRO    AND R.ID_LAYOUT_EXP          = :ID_LAYOUT_EXP            ORDER BY R.ORDEM"
    ", L.ORDEM ");

// Only active layouts are found; with no row, sqlDados stays empty and the layout is treated as a
// non-template one.
const QString kLayout = QStringLiteral("select sql \n"
                                       "      ,novo_layout \n"
                                       "  from mirvo_ven.layout_exp l \n"
                                       " where l.id_layout_exp = :id_layout_exp\n"
                                       "   and l.ativo = 1 ");

// The wait after every copy, the last one included.
constexpr std::chrono::milliseconds kPausaEntreCopias(200);
// Layouts times ports of a plant; a longer list means statements made up on the fly.
constexpr size_t kFontesLembradas = 64;

// Piece lists go into the statement as they are: nothing but piece codes and commas may pass.
void validaPecas(const TLayoutEtq& destino)
{
    // "1,3" passes; "1, 3", "1,,3" and "1;3" raise, because the list is pasted into the IN clause
    // unquoted.
    static const QRegularExpression lista(QStringLiteral("^[0-9]+(,[0-9]+)*$"));
    if (!lista.match(destino.Pecas).hasMatch())
        throw Error(
            QStringLiteral("Peças inválidas (%1) para a porta %2.").arg(destino.Pecas, destino.Porta));
}

} // namespace

// FConfig starts with two destinations whose ports and pieces are empty, so nothing prints until
// Config() fills them. A null pause falls back to pausaReal.
TImprimeEtqClass::TImprimeEtqClass(db::Connection& connection, const PrinterPortMap& ports, Pause pause)
    : connection_(connection), ports_(ports), pause_(pause ? std::move(pause) : Pause(pausaReal)), FConfig(2),
      q_SQL(connection), q_campos(connection, kCampos)
{
}

void TImprimeEtqClass::imprimirEtiquetas(ProgressGauge* pGauge, ProgressCaption* pLbltiquetas,
                                         const QString& pCodigoBarras, bool pUltima, int pSegundaVia,
                                         const QString& pPorta, const QString& pBanda)
{
    // The last label of a badge is printed once, whatever FQtdeEtiqueta says.
    const int copias = pUltima ? 1 : FQtdeEtiqueta;

    QString sqlDados;
    bool modelo = false;
    {
        // The statement lives only in this block, so it is destroyed before any destination
        // prints.
        db::SqlStatement layout(connection_, kLayout);
        layout.setParameterType(QStringLiteral("id_layout_exp"), db::FieldType::Integer);
        layout.setParameter(QStringLiteral("id_layout_exp"), FIDLayout);
        layout.execute();
        if (layout.next()) {
            sqlDados = layout.value(0).toString();
            modelo = layout.value(1).toLongLong() == 1;
        }
    }

    // A blank band, or one of only control characters, becomes "AB"; otherwise the untrimmed text
    // is bound.
    const QString banda = trimBlanksAndControls(pBanda).isEmpty() ? QStringLiteral("AB") : pBanda;
    const double empresa = host::RetornaEmpresa(connection_).toDouble();

    for (const TLayoutEtq& destino : FConfig) {
        // With no port asked for, every destination that has a port is taken; with "LPT1" asked
        // for, only destinations whose port equals it exactly are taken.
        const bool selecionado =
            (!destino.Porta.isEmpty() && pPorta.isEmpty()) || (!pPorta.isEmpty() && destino.Porta == pPorta);
        // A destination with no pieces is skipped here, so validaPecas never sees an empty list.
        if (!selecionado || destino.Pecas.isEmpty())
            continue;
        imprimeDestino(destino, pGauge, pLbltiquetas, pCodigoBarras, copias, sqlDados, modelo, banda,
                       empresa);
    }

    // This is reached only when no destination raised, so a failed print is never marked.
    if (FExecRegistraImpressao)
        RegistraImpressao(connection_, pCodigoBarras, pSegundaVia, FDataAbate, empresa);
}

void TImprimeEtqClass::bindParametros(const QString& pCodigoBarras, const QString& banda, double empresa)
{
    q_SQL.setParameterType(QStringLiteral("CRACHA"), db::FieldType::String);
    q_SQL.setParameter(QStringLiteral("CRACHA"), trimBlanksAndControls(pCodigoBarras));
    q_SQL.setParameterType(QStringLiteral("DATA_ABATE"), db::FieldType::DateTime);
    q_SQL.setParameter(QStringLiteral("DATA_ABATE"), QDateTime(FDataAbate, QTime(0, 0)));
    q_SQL.setParameterType(QStringLiteral("EMPRESA"), db::FieldType::Float);
    q_SQL.setParameter(QStringLiteral("EMPRESA"), empresa);
    // BANDA is optional in the layout SQL; binding a name the statement lacks is avoided.
    if (q_SQL.hasParameter(QStringLiteral("BANDA"))) {
        q_SQL.setParameterType(QStringLiteral("BANDA"), db::FieldType::String);
        q_SQL.setParameter(QStringLiteral("BANDA"), banda);
    }
}

void TImprimeEtqClass::imprimeDestino(const TLayoutEtq& destino, ProgressGauge* pGauge,
                                      ProgressCaption* pLbltiquetas, const QString& pCodigoBarras, int copias,
                                      const QString& sqlDados, bool modelo, const QString& banda,
                                      double empresa)
{
    // Whatever happens the statements are closed and the SELECT under construction is dropped; the port
    // closes with its writer.
    struct Limpeza
    {
        TImprimeEtqClass& engine;
        // The destructor runs on return and on exceptions alike, so the next destination starts
        // from closed statements.
        ~Limpeza()
        {
            engine.FTempSQL.clear();
            engine.q_SQL.close();
            engine.q_campos.close();
        }
    } limpeza{*this};

    validaPecas(destino);
    // Pieces "1,3" give SELECT T.* FROM (<data SQL>) T WHERE ORIGEM IN (1,3); this text is also
    // the cache key.
    const QString fonte = QStringLiteral("SELECT T.*                                          FROM (") +
                          sqlDados + QStringLiteral(" ) T           ") +
                          QStringLiteral(" WHERE ORIGEM IN (") + destino.Pecas + QStringLiteral(")      ");
    q_SQL.setSql(fonte);
    // Template layouts receive this statement prepared and bound but not executed.
    bindParametros(pCodigoBarras, banda, empresa);

    if (modelo) {
        ImprimirLayoutZPL(connection_, ports_, pGauge, q_SQL, destino.Porta, QString(), FIDLayout);
        return;
    }

    // The port opens only for non-template layouts and before any query is run.
    ExportLayoutWriter writer(ports_, destino.Porta);
    ProgressoVisivel progresso(pGauge, pLbltiquetas);

    auto conhecidas = colunasPorFonte_.find(fonte);
    // On the first print of a source it is executed once only to learn its columns. When 64
    // sources are known, the whole cache is emptied before adding.
    if (conhecidas == colunasPorFonte_.end()) {
        q_SQL.execute();
        if (colunasPorFonte_.size() >= kFontesLembradas)
            colunasPorFonte_.clear();
        conhecidas = colunasPorFonte_.emplace(fonte, q_SQL.columns()).first;
        q_SQL.close();
    }
    const std::vector<db::Column>& colunasFonte = conhecidas->second;

    LayoutSelect select;
    q_campos.setParameterType(QStringLiteral("ID_LAYOUT_EXP"), db::FieldType::Integer);
    q_campos.setParameter(QStringLiteral("ID_LAYOUT_EXP"), FIDLayout);
    q_campos.execute();
    while (q_campos.next()) {
        // Only Error is rewrapped, with the prefix; other exceptions pass unchanged.
        try {
            select.MontaCampoSQL(q_campos, colunasFonte);
        } catch (const Error& e) {
            throw Error(QStringLiteral("Atenção erro ao formatar etiqueta ") + e.message());
        }
        // Mirrors the growing SELECT after each field so TempSQL() shows it until cleanup empties
        // it.
        FTempSQL = select.sql();
    }
    q_campos.close();

    q_SQL.setSql(select.selectImpressao(fonte));
    // The statement's text changed, so the same values are bound again for it.
    bindParametros(pCodigoBarras, banda, empresa);
    q_SQL.execute();
    // All rows are read into memory first, so the statement is closed before the copies are
    // written.
    const std::vector<std::vector<QString>> linhas = leLinhasImpressao(q_SQL);
    q_SQL.close();
    const std::vector<QString> grupos = select.gruposImpressao();

    progresso.show(copias);
    for (int copia = 0; copia < copias; ++copia) {
        EscreveCopiaEtiquetas(linhas, grupos, writer, pGauge);
        pause_(kPausaEntreCopias);
    }
    progresso.hide();

    // The date of use is stamped only after every copy was written.
    if (FExecLayoutImpressaoDataUtilizacao)
        RegistraUtilizacaoLayout(connection_, FIDLayout);
    writer.close();
}

} // namespace mirvo::labels
