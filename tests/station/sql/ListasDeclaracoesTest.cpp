/*
 * Checks each station SQL declaration against the statement parser and against
 * TClassificacaoFinalDados. declaracoes lists the declarations by name. The first test parses each
 * text, compares the parsed parameter names with the declared types, and runs the statement with
 * values from valorDe inside a savepoint of its own. The second test checks that each data set
 * holds its declaration's text and parameter types from construction. The record's statement is
 * the exception: it is set later by PreparaConsultaRegistro.
 */
#include "ListasPlanta.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "station/core/ClassificacaoFinalDados.h"

#include "support/QtPrinters.h"

#include <QSet>

using namespace mirvo;
using namespace mirvo::test::listas;
namespace sql = mirvo::station::sql;
using db::FieldType;

namespace {

// Pairs a declaration with a readable name for SCOPED_TRACE.
struct DeclaracaoNomeada
{
    const char* nome;
    sql::Declaracao declaracao;
};

// Builds the list on every call. Functions taking a bool appear with both arguments, so both forms
// are checked.
std::vector<DeclaracaoNomeada> declaracoes()
{
    return {
        {"Q_Registro", sql::Q_Registro()},
        {"Q_Especie", sql::Q_Especie()},
        {"Q_Tipificacao", sql::Q_Tipificacao()},
        {"Q_TipiicacaoCarcaca", sql::Q_TipiicacaoCarcaca()},
        {"Q_Qualidade", sql::Q_Qualidade()},
        {"Q_Idade", sql::Q_Idade()},
        {"Q_Endereco", sql::Q_Endereco()},
        {"Q_Camara", sql::Q_Camara()},
        {"Q_Parametros", sql::Q_Parametros()},
        {"qryParametroBalanca", sql::qryParametroBalanca()},
        {"Q_Classificados", sql::Q_Classificados()},
        {"Q_AClassificar", sql::Q_AClassificar()},
        {"Q_UltimaClassificacao", sql::Q_UltimaClassificacao()},
        {"Q_CarcacasClassificadas", sql::Q_CarcacasClassificadas()},
        {"Q_UltimaCaracaPesada", sql::Q_UltimaCaracaPesada()},
        {"Q_LinhaProducao", sql::Q_LinhaProducao()},
        {"Q_Ocorrencia", sql::Q_Ocorrencia()},
        {"UltimoCrachaClassificado(true)", sql::UltimoCrachaClassificado(true)},
        {"UltimoCrachaClassificado(false)", sql::UltimoCrachaClassificado(false)},
        {"PadroesUltimaClassificacao(true)", sql::PadroesUltimaClassificacao(true)},
        {"PadroesUltimaClassificacao(false)", sql::PadroesUltimaClassificacao(false)},
    };
}

// A value of the declared type for every parameter, so each statement runs.
QVariant valorDe(const QString& nome, FieldType tipo)
{
    // Picks a value by declared type: today for dates, text for strings and 1 for everything else.
    // BANDA gets "A", EMPRESA gets "1", and other text parameters get "0001".
    switch (tipo) {
    case FieldType::DateTime:
        return hoje();
    case FieldType::String:
        if (nome.compare(QLatin1String("BANDA"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("A");
        if (nome.compare(QLatin1String("EMPRESA"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("1");
        return QStringLiteral("0001");
    default:
        return 1;
    }
}

class ListasDeclaracoes : public ListasSqlTeste
{
};

TEST_P(ListasDeclaracoes, EveryParameterHasADeclaredTypeAndEveryStatementRuns)
{
    for (const DeclaracaoNomeada& d : declaracoes()) {
        SCOPED_TRACE(d.nome);
        db::SqlStatement q(conexao(), d.declaracao.texto);
        QSet<QString> declarados;
        QVariantMap valores;
        // Every declared parameter must appear in the text with a known type. Its name is kept
        // upper-cased for the set comparison below.
        for (const auto& [nome, tipo] : d.declaracao.tiposParametros) {
            EXPECT_TRUE(q.hasParameter(nome)) << nome.toStdString() << " is not in the text";
            EXPECT_NE(tipo, FieldType::Unknown) << nome.toStdString();
            declarados.insert(nome.toUpper());
            valores.insert(nome, valorDe(nome, tipo));
        }
        // Equal sets mean the text has no undeclared parameter. The parsed names are compared as
        // reported, so they must come back upper-case.
        EXPECT_EQ(QSet<QString>(q.parameterNames().begin(), q.parameterNames().end()), declarados);
        // Each statement in a savepoint of its own: a failure on PostgreSQL must not hide the next one.
        conexao().execute(QStringLiteral("SAVEPOINT DECLARACAO"));
        try {
            // Opening the statement is the check. An Error becomes a failure carrying its message,
            // and the loop goes on to the next statement.
            abre(d.declaracao, valores);
        } catch (const Error& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        // Rolled back whether the statement succeeded or not.
        conexao().execute(QStringLiteral("ROLLBACK TO SAVEPOINT DECLARACAO"));
    }
}

// The data components take their statements, tables and update modes at construction.
TEST_P(ListasDeclaracoes, DataComponentsTakeTheirStatements)
{
    station::TClassificacaoFinalDados dados(conexao());
    // Pairs each data set with the declaration it must hold. Both the text and each parameter type
    // are compared.
    const std::pair<db::CachedDataSet*, sql::Declaracao> componentes[] = {
        {&dados.cds_Especie, sql::Q_Especie()},
        {&dados.cds_Tipificacao, sql::Q_Tipificacao()},
        {&dados.cds_TipificacaoCarcaca, sql::Q_TipiicacaoCarcaca()},
        {&dados.cds_Qualidade, sql::Q_Qualidade()},
        {&dados.cds_Idade, sql::Q_Idade()},
        {&dados.cds_Endereco, sql::Q_Endereco()},
        {&dados.CDS_Camara, sql::Q_Camara()},
        {&dados.cds_Ocorrencia, sql::Q_Ocorrencia()},
        {&dados.Q_Parametros, sql::Q_Parametros()},
        {&dados.cdsParametroBalanca, sql::qryParametroBalanca()},
        {&dados.cds_Classificados, sql::Q_Classificados()},
        {&dados.cds_AClassificar, sql::Q_AClassificar()},
        {&dados.Q_UltimaClassificacao, sql::Q_UltimaClassificacao()},
        {&dados.CDS_CarcacasClassificadas, sql::Q_CarcacasClassificadas()},
        {&dados.Q_UltimaCaracaPesada, sql::Q_UltimaCaracaPesada()},
        {&dados.Q_LinhaProducao, sql::Q_LinhaProducao()},
        {&dados.Q_Funcionario, sql::Q_Funcionario()},
        {&dados.Q_Grf, sql::Q_Grf()},
        {&dados.Q_Campos, sql::Q_Campos()},
    };
    for (const auto& [componente, declaracao] : componentes) {
        EXPECT_EQ(componente->sql(), declaracao.texto);
        for (const auto& [nome, tipo] : declaracao.tiposParametros)
            EXPECT_EQ(componente->statement()->parameterType(nome), tipo) << nome.toStdString();
    }
    // Q_SQL gets no text at construction.
    EXPECT_TRUE(dados.Q_SQL.sql().isEmpty());

    // The record takes its text only for an identification.
    EXPECT_TRUE(dados.cds_Registro.sql().isEmpty());
    // After PreparaConsultaRegistro the record set holds Q_Registro's text and binds
    // CODIGO_EMPRESA as Float. It writes to REGISTRO_ABATE and updates by key only.
    dados.PreparaConsultaRegistro();
    EXPECT_EQ(dados.cds_Registro.sql(), sql::Q_Registro().texto);
    EXPECT_EQ(dados.cds_Registro.statement()->parameterType(QStringLiteral("CODIGO_EMPRESA")),
              FieldType::Float);
    EXPECT_EQ(dados.cds_Registro.tableName(), QStringLiteral("MIRVO_PEC.REGISTRO_ABATE"));
    EXPECT_EQ(dados.cds_Registro.updateMode(), db::UpdateMode::WhereKeyOnly);
    EXPECT_EQ(dados.cdsParametroBalanca.tableName(), QStringLiteral("MIRVO_PCP.PARAMETRO_BALANCA"));
    // The scale parameters, in contrast, match on all fields when updating.
    EXPECT_EQ(dados.cdsParametroBalanca.updateMode(), db::UpdateMode::WhereAll);

    // The occurrences of the carcass live in memory and start empty.
    ASSERT_TRUE(dados.cds_OcorrenciaQualidade.isActive());
    EXPECT_TRUE(dados.cds_OcorrenciaQualidade.isEmpty());
    EXPECT_EQ(dados.cds_OcorrenciaQualidade.fieldNames(),
              (QStringList{QStringLiteral("ID_OCORRENCIA_QUALIDADE"), QStringLiteral("BANDA"),
                           QStringLiteral("CODIGO")}));
    // BANDA is a fixed two-character string, CODIGO holds 30 characters and the id is a Float.
    const db::FieldDef& banda = dados.cds_OcorrenciaQualidade.fieldDef(1);
    EXPECT_EQ(banda.type, FieldType::String);
    EXPECT_EQ(banda.size, 2);
    EXPECT_TRUE(banda.fixedChar);
    EXPECT_EQ(dados.cds_OcorrenciaQualidade.fieldDef(2).size, 30);
    EXPECT_EQ(dados.cds_OcorrenciaQualidade.fieldDef(0).type, FieldType::Float);
}

// Runs both tests once per engine.
MIRVO_INSTANTIATE_FOR_ENGINES(ListasDeclaracoes);

} // namespace
