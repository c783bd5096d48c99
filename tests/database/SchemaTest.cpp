/*
 * Exercises the suite's schema on each engine the build supports. Migration runs only once and
 * refuses a newer database. A failing statement leaves version 0. Every table and column the
 * station's statements name must exist, and sequences must count up. Other tests cover audit keys,
 * foreign keys, the session company inside SQL, a rollback that spans several schemas, and the
 * joins behind the traceability payload. The Schema fixture builds a scratch database, empty or
 * migrated, per test. A separate SQLite-only test reads EXPLAIN QUERY PLAN to confirm that the
 * station's frequent statements use their indexes.
 */
#include "SmallPlant.h"

#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/ServerRoutines.h"
#include "database/SqlStatement.h"
#include "database/SuiteSchema.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

// Columns the station's statements name, per table.
struct TableColumns
{
    // Table name as the station writes it, and its columns as one comma-separated list, pasted
    // into a SELECT unchanged.
    const char* table;
    const char* columns;
};

// One entry per table the station reads. The names mix upper, lower and mixed case and go into the
// SQL unquoted.
const TableColumns kColumnsRead[] = {
    {"MIRVO.CONFIG_MIRVO", "TIPO_SEQUENCIA_ABATE, ATIVA_LOG_AUDITORIA, CODIGO_PAIS_EMPRESA"},
    {"MIRVO.CLAUSULA_IN", "CHAVE, NUMERO, DATA, CARACTER"},
    {"MIRVO.LOG_MIRVO", "USUARIO, DATA, FORM, ACTION, OBSERVACAO"},
    {"MIRVO.V_POSICAO_ETIQUETA", "ID, TIPO, DATA_ABATE, LIBERADO_SAIDA"},
    {"MIRVO_FIS.EMPRESA", "CODIGO_EMPRESA, CGC"},
    {"MIRVO_RH.FUNCIONARIO", "USERNAME, PERMITE_DIGIT_MANUAL_CRACHA"},
    {"MIRVO_PEC.REGISTRO_ABATE",
     "ID_REGISTRO_ABATE, ID_LOTE_ABATE, SEQUENCIA_ABATE, DATA_ABATE, CRACHA, ID_ESPECIE, ID_TIPIFICACAO, "
     "ID_QUALIDADE, CLASSIFICADO, ID_TIPIFICACAO_CARCACA, SEQUENCIA_CLASSIFICACAO, ID_ENDERECO_ALMOXARIFADO, "
     "ID_CARCACA_PESAGEM, ID_IDADE, ID_NOMENCLATURA_ABATE, ID_RACA, USUARIO_CLASSIFICACAO, NUMERO_BRINCO, "
     "MOTIVO_DESCLASSIFICACAO, ID_DIA, CLASSIFICADO_DIF, CLASSIFICADO_DIF_BANDA_B, ULTIMO_PONTO_ATUALIZADO, "
     "PROCEDENCIA_FINAL, USUARIO_CLASS_BANDA_B, DATA_CLASS_BANDA_B, CLASSIFICADO_BANDA_B, "
     "ULTIMA_BANDA_CLASSIFICADA, ID_TIPIFICACAO_B, ID_QUALIDADE_B, ID_CLASSIFICACAO_AUTO, "
     "ID_CLASSIFICACAO_AUTO_B, PROCEDENCIA_CLASSFINAL, PROCEDENCIA_CLASSFINAL_B, ID_ENDERECO_ALMOXARIFADO_B, "
     "SEXO, CODIGO_EMPRESA, DATA_CLASSIFICACAO, TAG_RFID, IMPRIMIU, PROCEDENCIA_FINAL_B, "
     "PROCEDENCIA_IMPRESSAO, "
     "PROCEDENCIA_IMPRESSAO_B, SEGUNDA_VIA, USUARIO_SEGUNDA_VIA, PROCEDENCIA_IMP_SEGUNDA_VIA, "
     "PROCEDENCIA_IMP_SEGUNDA_VIA_B, DATA_IMP_SEGUNDA_VIA"},
    {"MIRVO_PEC.LOTE_ABATE",
     "ID_LOTE_ABATE, NUMERO_LOTE, SEQUENCIA, ID_DESTINO_ABATE, ID_ORDEM_COMPRA_GADO, QUANTIDADE, "
     "SEQUENCIA_INICIAL"},
    {"MIRVO_PEC.ESPECIE_GADO", "ID_ESPECIE_GADO, DESCRICAO, ATIVO, ID_GENERO, SEXO, SEQUENCIAL_PRODUTO"},
    {"MIRVO_PEC.DESTINO_ABATE",
     "ID_DESTINO_ABATE, DESCRICAO, SIGLA, PRIORIDADE, TIPO_DESTINO, ATIVO, EXIGENCIA_CRONOLOGIA, "
     "MES_MININO_CRONOLOGIA, MES_MAXIMO_CRONOLOGIA, MOTIVO_DESCLASS_CRONOLOGIA"},
    {"MIRVO_PEC.ORDEM_COMPRA_GADO",
     "ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO, ID_FORNECEDOR, ID_PROPRIEDADE_RURAL"},
    {"MIRVO_PEC.ITEM_ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO"},
    {"MIRVO_PEC.PARAMETROS",
     "CODIGO_EMPRESA, ABATE_GENERO_NAO_NEGOCIADO, LAYOUT_ETIQUETA_CLASSIFICACAO, QUANTIDADE_ETIQUETAS, "
     "UTILIZA_END_CLASS_FINAL, INFORMA_GENERO_PRIMEIRO_PONTO, MODO_CLASSIFICACAO_FINAL, "
     "SOLICITA_SENHA_CLASS_FINAL, MANTER_FOCO_CLASS_FINAL, INFORMAR_IDADE_CLASSIF_FINAL, "
     "MODO_DESCLASSIFICACAO_RASTREAB, TOLERANCIA_MES, UTILIZA_TOLERANCIA_DESCL_IDADE, "
     "LOCAL_IMP_ETQ_RASTREABILIDADE, UTILIZA_ETIQUETAS_SIMULTANEAS, IMPRIMIR_P1_TRASEIRO, "
     "IMPRIMIR_P1_DIANTEIRO, IMPRIMIR_P1_PONTA_AGULHA, IMPRIMIR_P2_TRASEIRO, IMPRIMIR_P2_DIANTEIRO, "
     "IMPRIMIR_P2_PONTA_AGULHA, UTILIZA_APONTAMENTO_OCORRENCIA, PONTO_DESCLASS_CRONOLOGIA, "
     "UTILIZA_DESCLASSIFICACAO_BANDA, VALIDA_DESTINO_CAMARA, VALIDA_CLASSIF_FINAL_BANDA, "
     "CONFIRMAR_GENERO_CLAS_FINAL, UTILIZA_CLASS_AUTO_CARCACA, ID_API_CLASS_AUTO_CARCACA, "
     "METODO_IDENTIFICA_ANIMAL_ABATE, ID_QUALIDADE_CARCACA_IA"},
    {"MIRVO_PEC.GENERO", "ID_GENERO"},
    {"MIRVO_PEC.GENERO_IDADE", "ID_GENERO, ID_IDADE"},
    {"MIRVO_PEC.IDADE", "ID_IDADE, DESCRICAO, MESES_INICIO, MESES_FIM"},
    {"MIRVO_PEC.TIPIFICACAO_GADO", "ID_TIPIFICACAO_GADO, DESCRICAO, DESCONTO, SIGLA, ATIVO"},
    {"MIRVO_PEC.TIPIFICACAO_CARCACA", "ID_TIPIFICACAO_CARCACA, DESCRICAO, ATIVO"},
    {"MIRVO_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA, DESCRICAO, ID_CLASSIFICACAO"},
    {"MIRVO_PEC.OCORRENCIA_QUALIDADE", "ID_OCORRENCIA_QUALIDADE, CODIGO"},
    {"MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA",
     "ID_REGISTRO_ABATE_OCORRENCIA, ID_REGISTRO_ABATE, ID_OCORRENCIA_QUALIDADE, BANDA"},
    {"MIRVO_PEC.NOMENCLATURA_ABATE",
     "ID_NOMENCLATURA_ABATE, CODIGO_EMPRESA, ID_ESPECIE_GADO, ID_IDADE, ID_QUALIDADE_CARCACA, "
     "ID_CLASSIFICACAO_PESAGEM"},
    {"MIRVO_PEC.DIA", "ID_DIA, DATA_NASCIMENTO, ID_IDADE"},
    {"MIRVO_PEC.DESTINO_ABATE_MOTIVO", "ID_DESTINO_ABATE, MOTIVO_DESCLASSIFICACAO, DESCLASSIFICA"},
    {"MIRVO_PEC.MOTIVO_DESCLASSIFICACAO", "SIGLA, DESCRICAO, ATIVO, VISIB_ENDERECAMENTO"},
    {"MIRVO_PEC.HISTORICO_ANOMALIA",
     "ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, "
     "PONTO_CONTROLE, BANDA"},
    {"MIRVO_PEC.HISTORICO_ABERTURA_CAMARA", "ID_CAMARA, DATA_ABATE, LIBERADA"},
    {"MIRVO_PEC.CARCACA_PESAGEM",
     "ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, NOME_TERMINAL, PESO1, PESO2, "
     "LOCAL_PESAGEM_DIF, ID_ENDERECO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO_B, ID_ESPECIE_GADO, "
     "ID_TIPIFICACAO_GADO, ID_TIPIFICACAO_GADO_B, ID_TIPIFICACAO_CARCACA, ID_QUALIDADE_CARCACA, "
     "CODIGO_ALMOXARIFADO, ID_IDADE"},
    {"MIRVO_PEC.CLASSIFICACAO_PESAGEM",
     "ID_CLASSIFICACAO_PESAGEM, PESO_INICIAL, PESO_FINAL, ATIVO, ID_ESPECIE_GADO, CODIGO_EMPRESA"},
    {"MIRVO_PEC.RACA", "ID_RACA, CONTROLA_CLASSIFICACAO_RACA"},
    {"MIRVO_PEC.CARCACA_PESAGEM_VANDORIX",
     "ID_CARCACA_PESAGEM, CODIGO_BARRA, DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, TIPO_SELO, PESO_VIVO, "
     "PESO_CARCACA, PESO_PAGADORIA, NUMERO_LADO"},
    {"MIRVO_PEC.PROPRIEDADE_RURAL",
     "ID_PROPRIEDADE_RURAL, ID_FORNECEDOR, NOME, CNPJ, INSCRICAO_PRODUTOR, NUMERO_CAR, INCRA, NIRF"},
    {"MIRVO_MAT.FORNECEDOR", "ID_FORNECEDOR, NOME, CPF_CNPJ, RG_INSCRICAO"},
    {"MIRVO_MAT.ENDERECO_ALMOXARIFADO",
     "ID_ENDERECO_ALMOXARIFADO, DESCRICAO, ID_CAMARA, CODIGO_ALMOXARIFADO, BUSCA, ALOCADO, TIPO_ENDERECO, "
     "NUMERO_POSICOES, MODO_ARMAZENAGEM, PERMITE_MISTURAR_PRODUTOS, SITUACAO, ATIVO"},
    {"MIRVO_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO, CODIGO_EMPRESA"},
    {"MIRVO_MAT.CAMARA", "ID_CAMARA, NUMERO_CAMARA, DESCRICAO, CAPACIDADE, SEQUENCIA_ARMAZENAGEM, ATIVO"},
    {"MIRVO_MAT.HISTORICO_BLOQUEIO_ENDERECO",
     "ID_ENDERECO_ALMOXARIFADO, ID_MOTIVO_BLOQUEIO_ENDERECO, TIPO, DATA, USUARIO, OBSERVACAO"},
    {"MIRVO_MAT.MOTIVO_BLOQUEIO_ENDERECO", "ID_MOTIVO_BLOQUEIO_ENDERECO, DESCRICAO"},
    {"MIRVO_MAT.INTEGRACAO_API", "ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL"},
    {"MIRVO_MAT.INTEGRACAO_RECURSO",
     "ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE"},
    {"MIRVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO"},
    {"MIRVO_VEN.LAYOUT_EXP",
     "ID_LAYOUT_EXP, DESCRICAO, SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300dpi, LAYOUT_ETIQUETA_600dpi, "
     "NOVO_LAYOUT, ATIVO"},
    {"MIRVO_VEN.LAYOUT_EXP_REGISTRO", "ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM"},
    {"MIRVO_VEN.LAYOUT_EXP_CAMPO",
     "ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, FORMATO, TAMANHO, CONTEUDO, NOME"},
    {"MIRVO_VEN.LAYOUT_EXP_GRF", "ID_LAYOUT_EXP, ID_PACOTE_GRF"},
    {"MIRVO_PCP.LINHA_PRODUCAO", "ID_LINHA_PRODUCAO, CODIGO_EMPRESA, UTILIZA_PLANO_ARMAZENAGEM"},
    {"MIRVO_PCP.PACOTE_GRF", "ID_PACOTE_GRF, DESCRICAO"},
    {"MIRVO_PCP.ARQUIVOS_GRF", "ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, ARQUIVO"},
    {"mirvo_pcp.arquivos_grf_impressao",
     "id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo, data_impressao, "
     "usuario_impressao, estacao_trabalho, porta_impressao"},
    {"MIRVO_PCP.PARAMETRO_BALANCA",
     "ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, ARMAZENA_BUFFER, BALANCA, PORTA, SLEEP, CARACTER_ESTAB, "
     "CARACTER_ZERADA, MASCARA_STRING_PESO, UTILIZA_ESTABILIZACAO_BALANCA, UTILIZA_ESTABILIZACAO_BALANCAO, "
     "TAMANHO_STRING, NUMERO_DECIMAIS, INICIO_STRING, FIM_STRING, POSICOES_PESO, POSICOES_ESTAB, "
     "QUANTIDADE_VERIFICACAO_PESO, VARIACAO_VERIFICACAO_PESO, BITS_SEGUNDOS, BITS_DADOS, BITS_PARADA, "
     "Paridade, Controle_Fluxo, PORTA_LEITOR, TIPO_LEITOR, STRING_INICIO_LEITOR, STRING_FIM_LEITOR, "
     "BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, Paridade_Leitor, Controle_Fluxo_Leitor, "
     "ENVIAR_FEEDBACK_LEITOR_SERIAL, ATIVA_LEITOR_2, PORTA_LEITOR_2, TIPO_LEITOR_2, STRING_INICIO_LEITOR_2, "
     "STRING_FIM_LEITOR_2, BITS_SEGUNDOS_LEITOR_2, BITS_DADOS_LEITOR_2, BITS_PARADA_LEITOR_2, "
     "Paridade_Leitor_2, Controle_Fluxo_Leitor_2, ENV_FEEDBACK_LEITOR_SERIAL_2, PORTA_LEITOR_PH, "
     "TIPO_LEITOR_PH, BITS_SEGUNDOS_LEITOR_PH, BITS_DADOS_LEITOR_PH, BITS_PARADA_LEITOR_PH, "
     "Paridade_Leitor_PH, Controle_Fluxo_Leitor_PH, UTILIZA_LEITOR_PH, STRING_INICIO_LEITOR_PH, "
     "STRING_FIM_LEITOR_PH, TAMANHO_MEDICAO_PH, POSICAO_INICIO_MEDICAO_PH, NUMERO_DECIMAIS_MEDICAO_PH, "
     "USA_SPOOL_IMPRESSAO_ETIQUETA, TERMINAL_SEM_PORTA_SERIAL, TERMINAL_DIF, QTDE_IMPRESSORAS_ESTACAO, "
     "PORTA_IMPRESSORA_1, PORTA_IMPRESSORA_2, RESOLUCAO_IMPRESSORA_ZEBRA"},
};

class Schema : public testing::TestWithParam<TestEngine>
{
protected:
    // Skips the test when the engine is not available in this build.
    void SetUp() override { MIRVO_REQUIRE_ENGINE(GetParam()); }

    // Each call replaces database_, destroying any earlier scratch database, so a test uses either
    // migrated() or empty(), not both.
    std::unique_ptr<db::Connection> migrated()
    {
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        return database_->connect();
    }

    std::unique_ptr<db::Connection> empty()
    {
        database_ = std::make_unique<ScratchDatabase>(GetParam());
        return database_->connect();
    }

    std::unique_ptr<ScratchDatabase> database_;
};

// Migrates an empty database, stores a configuration row, then migrates again. The second run must
// neither add version rows nor touch the data.
TEST_P(Schema, MigratesOnceAndLeavesAMigratedDatabaseUntouched)
{
    auto c = empty();
    EXPECT_EQ(db::schema::installedVersion(*c), 0);
    db::schema::migrate(*c);
    EXPECT_EQ(db::schema::installedVersion(*c), db::schema::latestVersion());
    test::run(*c, QStringLiteral(
                      "INSERT INTO MIRVO.CONFIG_MIRVO (ID_CONFIG, TIPO_SEQUENCIA_ABATE) VALUES (1, 'E')"));

    db::schema::migrate(*c);
    // The version table holds one row per applied version, so its count equals latestVersion only
    // if the second migrate applied none.
    EXPECT_EQ(
        test::scalar(*c, QStringLiteral("SELECT COUNT(*) FROM MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL")).toInt(),
        db::schema::latestVersion());
    EXPECT_EQ(
        test::scalar(*c, QStringLiteral("SELECT TIPO_SEQUENCIA_ABATE FROM MIRVO.CONFIG_MIRVO")).toString(),
        QStringLiteral("E"));
}

TEST_P(Schema, RefusesADatabaseOfANewerVersion)
{
    auto c = migrated();
    // A version row one past the latest stands for a database upgraded by a newer station.
    const int newer = db::schema::latestVersion() + 1;
    test::run(
        *c, QStringLiteral("INSERT INTO MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL (VERSAO) VALUES (%1)").arg(newer));
    try {
        db::schema::migrate(*c);
        FAIL() << "a newer schema was accepted";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("O banco de dados está na versão %1 do esquema da Classificação "
                                 "Final, mais nova que a versão %2 desta estação. Atualize o módulo.")
                      .arg(newer)
                      .arg(db::schema::latestVersion()));
    }
}

TEST_P(Schema, AFailedMigrationNamesItsStatementAndLeavesNothingBehind)
{
    auto c = empty();
    // A table of the suite already there with another shape: its CREATE TABLE fails.
    if (GetParam() == TestEngine::SQLite) {
        c->execute(QStringLiteral("CREATE TABLE MIRVO_PEC__RACA (X INTEGER)"));
    } else {
        c->execute(QStringLiteral("CREATE SCHEMA mirvo_pec"));
        c->execute(QStringLiteral("CREATE TABLE mirvo_pec.raca (x integer)"));
    }
    try {
        db::schema::migrate(*c);
        FAIL() << "the migration ignored a failing statement";
    } catch (const db::DatabaseError& e) {
        // The message quotes the failing statement, so a maintainer sees which object broke the
        // migration.
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Erro ao criar o esquema (CREATE TABLE MIRVO_PEC.RACA (")))
            << e.message().toStdString();
    }
    // Version 0 afterwards means no version row was recorded for the failed migration.
    EXPECT_EQ(db::schema::installedVersion(*c), 0);
}

TEST_P(Schema, HasEveryColumnTheStationNames)
{
    auto c = migrated();
    for (const TableColumns& t : kColumnsRead) {
        try {
            // WHERE 1 = 0 returns no rows but still needs every named column and table to exist,
            // so a missing name raises an Error. The Error is caught per table so that every table
            // gets reported.
            test::run(*c, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                              .arg(QString::fromUtf8(t.columns), QString::fromUtf8(t.table)));
        } catch (const Error& e) {
            ADD_FAILURE() << t.table << ": " << e.what();
        }
    }
}

TEST_P(Schema, CreatesEveryDeclaredTable)
{
    auto c = migrated();
    // Captures the table name between "CREATE TABLE " and the first " (". A statement of another
    // shape fails the ASSERT.
    static const QRegularExpression name(QStringLiteral("^CREATE TABLE (\\S+) \\("));
    const QStringList statements = db::schema::suiteTableStatements();
    // Guards against an empty or cut list making the loop below pass vacuously.
    ASSERT_GT(statements.size(), 40);
    for (const QString& sql : statements) {
        const auto m = name.match(sql);
        ASSERT_TRUE(m.hasMatch()) << sql.left(60).toStdString();
        // COUNT(*) fails if the table is missing. A freshly migrated database holds no rows.
        EXPECT_EQ(test::scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(m.captured(1))).toInt(), 0);
    }
}

TEST_P(Schema, SequencesGiveIncreasingKeys)
{
    auto c = migrated();
    for (const QString& sequence : db::schema::suiteSequenceNames()) {
        // NEXTVAL through DUAL, in Oracle form, on both engines. Two calls in a row must differ by
        // exactly one.
        const QString next = QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(sequence);
        const qlonglong first = test::scalar(*c, next).toLongLong();
        EXPECT_GE(first, 1) << sequence.toStdString();
        EXPECT_EQ(test::scalar(*c, next).toLongLong(), first + 1) << sequence.toStdString();
    }
    // The GRF log names its sequence in lower case.
    const qlonglong grf =
        test::scalar(*c, QStringLiteral("select mirvo_pcp.sq_arquivos_grf_impressao.nextval from dual"))
            .toLongLong();
    EXPECT_EQ(grf, 3);
}

TEST_P(Schema, FillsTheAuditLogKeyAndEnforcesForeignKeys)
{
    auto c = migrated();
    // The insert names no ID_LOG_MIRVO, so the schema must supply the key. Two identical inserts
    // with two distinct keys show that it does.
    const QString audit =
        QStringLiteral("INSERT INTO MIRVO.LOG_MIRVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
                       "VALUES (USER, SYSDATE, 'F_ClassificacaoFinal', 'UPDATE', 'x')");
    test::run(*c, audit);
    test::run(*c, audit);
    EXPECT_EQ(
        test::scalar(*c, QStringLiteral("SELECT COUNT(DISTINCT ID_LOG_MIRVO) FROM MIRVO.LOG_MIRVO")).toInt(),
        2);

    test::buildSmallPlant(*c);
    // Both statements point at parent rows that are expected to be absent, so each write must be
    // refused with a DatabaseError.
    EXPECT_THROW(
        test::run(*c, QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CARCACA_PESAGEM = 12345 "
                                     "WHERE ID_REGISTRO_ABATE = 1")),
        db::DatabaseError);
    EXPECT_THROW(test::run(*c, QStringLiteral("INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, "
                                              "CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, SEQUENCIA_ABATE) "
                                              "VALUES (3, 1, 51, SYSDATE, 17)")),
                 db::DatabaseError);
}

TEST_P(Schema, SessionCompanyFiltersInsideSql)
{
    auto c = migrated();
    test::buildSmallPlant(*c);
    // The same station name under companies 1 and 2, with different resolutions, so only the
    // company filter can tell the two rows apart.
    test::run(*c,
              QStringLiteral("INSERT INTO MIRVO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, "
                             "ESTACAO, RESOLUCAO_IMPRESSORA_ZEBRA) VALUES (1, 1, 'BALANCA01', '2')"));
    test::run(*c,
              QStringLiteral("INSERT INTO MIRVO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, "
                             "ESTACAO, RESOLUCAO_IMPRESSORA_ZEBRA) VALUES (2, 2, 'BALANCA01', '3')"));
    db::SqlStatement resolution(*c, QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA "
                                                   "   from mirvo_pcp.parametro_balanca b "
                                                   "  where b.codigo_empresa = MIRVO.PKG_MIRVO.Get_Empresa "
                                                   "    and b.estacao = :estacao "));
    // One prepared statement is re-run after each setEmpresa. Its answer follows the session's
    // company: 2 gives "3", 1 gives "2", and 3 matches no row, so scalar gives an empty optional.
    resolution.setParameter(QStringLiteral("estacao"), QStringLiteral("BALANCA01"));
    db::ServerRoutines routines(*c);
    routines.setEmpresa(2);
    EXPECT_EQ(resolution.scalar().value_or(QVariant()).toString(), QStringLiteral("3"));
    routines.setEmpresa(1);
    EXPECT_EQ(resolution.scalar().value_or(QVariant()).toString(), QStringLiteral("2"));
    routines.setEmpresa(3);
    EXPECT_FALSE(resolution.scalar().has_value());
}

TEST_P(Schema, ARollbackUndoesWritesInSeveralSchemas)
{
    auto c = migrated();
    test::buildSmallPlant(*c);
    db::ServerRoutines routines(*c);
    // One transaction spans writes to MIRVO, MIRVO_PEC and MIRVO_MAT, including writes made
    // through ServerRoutines on the same connection. A single rollback must undo all of them.
    c->beginTransaction();
    test::run(*c, QStringLiteral(
                      "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = 1"));
    test::run(*c, QStringLiteral("INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                                 "ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, "
                                 "PONTO_CONTROLE, BANDA) VALUES (MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, 1, "
                                 "'NE', 'CONT', 'FIN', 'A')"));
    test::run(*c, QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET ID_ESPECIE_GADO = 2 "
                                 "WHERE ID_CARCACA_PESAGEM = 900"));
    test::run(*c,
              QStringLiteral("INSERT INTO MIRVO.LOG_MIRVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO) VALUES "
                             "(USER, SYSDATE, 'F_ClassificacaoFinal', 'UPDATE', 'x')"));
    test::run(*c, QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 1)"));
    routines.setarDataUtilizacao(1);
    db::IntegrationLogEntry entry;
    entry.idIntegracaoRecurso = 1;
    entry.dataHora = QStringLiteral("05/12/2025  07:08:09");
    entry.situacao = QStringLiteral("Executada");
    entry.jsonEnvio = QStringLiteral("{}");
    routines.inserirLogVandorix(entry);
    c->rollback();

    // CLASSIFICADO back to 0 and DATA_CLASSIFICACAO still null: the update and whatever the
    // trigger filled in were both undone.
    EXPECT_EQ(test::registroAbate(*c, 1).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
    EXPECT_TRUE(test::registroAbate(*c, 1).value(QStringLiteral("DATA_CLASSIFICACAO")).isNull());
    // REGISTRO_ABATE_ESTADO_ANTERIOR is never written directly here. Its rows come from the
    // classification update, and they must go with the rollback too.
    for (const char* table : {"MIRVO_PEC.HISTORICO_ANOMALIA", "MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR",
                              "MIRVO.LOG_MIRVO", "MIRVO.CLAUSULA_IN", "MIRVO_MAT.INTEGRACAO_LOG"}) {
        EXPECT_EQ(
            test::scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toInt(),
            0)
            << table;
    }
    EXPECT_TRUE(
        test::scalar(*c, QStringLiteral("SELECT ID_ESPECIE_GADO FROM MIRVO_PEC.CARCACA_PESAGEM")).isNull());
}

TEST_P(Schema, SupplierAndPropertyBehindAPurchaseOrderFeedTheTraceabilityPayload)
{
    auto c = migrated();
    test::buildSmallPlant(*c);
    // The property leaves CNPJ NULL but has INSCRICAO_PRODUTOR. So NVL takes the supplier's
    // CPF_CNPJ for the document and the property's registration for the IE.
    test::run(*c,
              QStringLiteral("INSERT INTO MIRVO_MAT.FORNECEDOR (ID_FORNECEDOR, NOME, CPF_CNPJ, RG_INSCRICAO) "
                             "VALUES (8, 'JOAO PECUARISTA', '123.456.789-00', 'MG-1234')"));
    test::run(*c,
              QStringLiteral("INSERT INTO MIRVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_FORNECEDOR, "
                             "NOME, CNPJ, INSCRICAO_PRODUTOR) VALUES (80, 8, 'FAZENDA BOA VISTA', NULL, "
                             "'0012345')"));
    test::run(*c, QStringLiteral("UPDATE MIRVO_PEC.ORDEM_COMPRA_GADO SET ID_FORNECEDOR = 8, "
                                 "ID_PROPRIEDADE_RURAL = 80"));
    // NR_LOTE_ABATE joins the order id and the lot sequence with '-'. NR_SEQUENCIAL_FINAL is
    // SEQUENCIA_INICIAL + QUANTIDADE - 1. COD_BARRA_IND is 'R' plus the record id left-padded with
    // zeros to 13 digits, so id 2 gives R0000000000002.
    db::SqlStatement q(
        *c, QStringLiteral("SELECT NVL(PR.CNPJ, F.CPF_CNPJ) ST_FORN_CPF_CNPJ, "
                           "NVL(PR.INSCRICAO_PRODUTOR, F.RG_INSCRICAO) ST_FORN_IE, "
                           "OC.ID_ORDEM_COMPRA_GADO||'-'||L.SEQUENCIA NR_LOTE_ABATE, "
                           "L.SEQUENCIA_INICIAL + L.QUANTIDADE - 1 NR_SEQUENCIAL_FINAL, "
                           "'R'||LPAD(R.ID_REGISTRO_ABATE,13,0) COD_BARRA_IND "
                           "FROM MIRVO_PEC.REGISTRO_ABATE R "
                           "INNER JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                           "INNER JOIN MIRVO_PEC.ORDEM_COMPRA_GADO OC "
                           "ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
                           "LEFT JOIN MIRVO_MAT.FORNECEDOR F ON F.ID_FORNECEDOR = OC.ID_FORNECEDOR "
                           "LEFT JOIN MIRVO_PEC.PROPRIEDADE_RURAL PR "
                           "ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL "
                           "WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE"));
    q.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), 2);
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("ST_FORN_CPF_CNPJ")).toString(), QStringLiteral("123.456.789-00"));
    EXPECT_EQ(q.value(QStringLiteral("ST_FORN_IE")).toString(), QStringLiteral("0012345"));
    EXPECT_EQ(q.value(QStringLiteral("NR_LOTE_ABATE")).toString(), QStringLiteral("500-1"));
    EXPECT_EQ(q.value(QStringLiteral("NR_SEQUENCIAL_FINAL")).toInt(), 16);
    EXPECT_EQ(q.value(QStringLiteral("COD_BARRA_IND")).toString(), QStringLiteral("R0000000000002"));
}

MIRVO_INSTANTIATE_FOR_ENGINES(Schema);

// The embedded engine's plan for the statements that run on every badge and every post.
TEST(SchemaIndexes, KeepTheStationsHotStatementsOnIndexes)
{
    // SQLite only, since the plan is read from SQLite's EXPLAIN QUERY PLAN output.
    ScratchDatabase database(TestEngine::SQLite, ScratchDatabase::Contents::Migrated);
    auto c = database.connect();
    struct PlanCase
    {
        const char* sql;
        const char* index;
    };
    // The NOT EXISTS statement appears twice: the outer scan must use the lot index, and the
    // subquery the weighing index on REGISTRO_ABATE.
    const PlanCase cases[] = {
        {"SELECT R.ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.DATA_ABATE = SYSDATE "
         "AND SUBSTR(R.CRACHA,1,LENGTH('0012')) = '0012' AND R.CODIGO_EMPRESA = 1",
         "IX_REGISTRO_ABATE_DATA_EMPRESA"},
        {"SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE RA WHERE RA.ID_ENDERECO_ALMOXARIFADO = 1 "
         "AND RA.DATA_ABATE = SYSDATE",
         "IX_REGISTRO_ABATE_ENDERECO"},
        {"SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE RA WHERE RA.ID_ENDERECO_ALMOXARIFADO_B = 1 "
         "AND RA.DATA_ABATE = SYSDATE",
         "IX_REGISTRO_ABATE_ENDERECO_B"},
        {"SELECT C.ID_CARCACA_PESAGEM FROM MIRVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = 50 "
         "AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_CARCACA_PESAGEM = "
         "C.ID_CARCACA_PESAGEM) ORDER BY C.ID_CARCACA_PESAGEM",
         "IX_CARCACA_PESAGEM_LOTE"},
        {"SELECT C.ID_CARCACA_PESAGEM FROM MIRVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = 50 "
         "AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_CARCACA_PESAGEM = "
         "C.ID_CARCACA_PESAGEM) ORDER BY C.ID_CARCACA_PESAGEM",
         "IX_REGISTRO_ABATE_PESAGEM"},
    };
    for (const PlanCase& p : cases) {
        db::SqlStatement plan(*c, QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(p.sql));
        plan.execute();
        QStringList steps;
        // Column 3 of SQLite's EXPLAIN QUERY PLAN rows is the detail text, which names the index
        // used for each step.
        while (plan.next())
            steps << plan.value(3).toString();
        // The index name is looked for anywhere in the joined plan text, and the whole plan is
        // printed when it is missing.
        EXPECT_TRUE(steps.join(QLatin1Char('\n')).contains(QString::fromUtf8(p.index)))
            << p.index << " not used:\n"
            << steps.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
