/*
 * Checks the SQL declarations of the final classification against a seeded plant database, once
 * per engine through the parameterized fixture RegrasPostagem. Each test seeds rows with run,
 * opens a declaration with abre and a parameter map built by p, then compares the returned
 * Resultado's column names and rows. The helpers inteiros and ordenados turn result columns into
 * qint64 lists, so values compare as whole numbers whatever QVariant type the engine returned. The
 * first test also checks that the parameter names parsed from each declaration's text are exactly
 * the ones it declares types for.
 */
#include "RegrasPlanta.h"

#include "database/SqlStatement.h"
#include "station/core/ClassificacaoFinalSql.h"

#include "support/QtPrinters.h"

#include <algorithm>

using namespace mirvo;
using namespace mirvo::test::regras;
namespace sql = mirvo::station::sql;

namespace {

// Names are converted with fromLatin1 exactly as written, so their case is kept. A repeated name
// keeps the last value, because QVariantMap::insert replaces an existing key.
QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    QVariantMap m;
    for (const auto& [nome, valor] : valores)
        m.insert(QString::fromLatin1(nome), valor);
    return m;
}

// Keeps the input order and converts each value with toLongLong, so a null QVariant becomes 0.
QList<qint64> inteiros(const QVariantList& valores)
{
    QList<qint64> out;
    for (const QVariant& v : valores)
        out.append(v.toLongLong());
    return out;
}

// Takes the list by value and returns it sorted ascending, so comparisons do not depend on the
// order in which the query returned rows.
QList<qint64> ordenados(QList<qint64> valores)
{
    std::sort(valores.begin(), valores.end());
    return valores;
}

// Adds nothing to RegrasSqlTeste. It gives these tests their own fixture name for
// MIRVO_INSTANTIATE_FOR_ENGINES at the end of the file.
class RegrasPostagem : public RegrasSqlTeste
{
};

// ---- The declarations themselves

TEST_P(RegrasPostagem, EveryParameterOfTheTextHasADeclaredTypeAndNoOther)
{
    // Each entry pairs a trace name with the declaration, whose texto is the SQL and whose
    // tiposParametros lists the declared parameter names with their types.
    const std::pair<const char*, sql::Declaracao> declaracoes[] = {
        {"Q_Funcionario", sql::Q_Funcionario()},
        {"Q_BuscaNomenclaturaAbate", sql::Q_BuscaNomenclaturaAbate()},
        {"Q_BuscaDIA", sql::Q_BuscaDIA()},
        {"Q_MotivoDesclassifica", sql::Q_MotivoDesclassifica()},
        {"Q_HistoricoAnomalia", sql::Q_HistoricoAnomalia()},
        {"Q_AuxiliarUpd", sql::Q_AuxiliarUpd()},
        {"Q_ValidaIdadeGenero", sql::Q_ValidaIdadeGenero()},
        {"Q_ValidaCamaraLiberada", sql::Q_ValidaCamaraLiberada()},
        {"Q_BuscaMenorPrioridadeCamara", sql::Q_BuscaMenorPrioridadeCamara()},
        {"Q_ProcedenciaRebaixada", sql::Q_ProcedenciaRebaixada()},
        {"Q_DestinoOrigem", sql::Q_DestinoOrigem()},
        {"Q_TestaMetodo", sql::Q_TestaMetodo()},
        {"Q_EnviaClassificacaoAbate", sql::Q_EnviaClassificacaoAbate()},
        {"Q_EnviaPesoResgate", sql::Q_EnviaPesoResgate()},
        {"Q_Grf", sql::Q_Grf()},
        {"Q_Campos", sql::Q_Campos()},
    };
    for (const auto& [nome, d] : declaracoes) {
        SCOPED_TRACE(nome);
        // The statement is not executed here; only the parameter names parsed from its text are
        // read.
        db::SqlStatement q(conexao(), d.texto);
        QStringList declarados;
        // Declared names are upper-cased, so lowercase declarations such as codigo_empresa still
        // match. The comparison passes only if parameterNames reports upper-case names.
        for (const auto& tipo : d.tiposParametros)
            declarados.append(tipo.first.toUpper());
        QStringList doTexto = q.parameterNames();
        // Sorting both lists makes order irrelevant, while a name missing or extra on either side
        // still fails the comparison.
        std::sort(declarados.begin(), declarados.end());
        std::sort(doTexto.begin(), doTexto.end());
        EXPECT_EQ(doTexto, declarados);
    }
}

// ---- Manual badge permission

TEST_P(RegrasPostagem, FuncionarioGivesTheManualBadgePermissionOfTheUser)
{
    struct Caso
    {
        const char* usuario;
        QVariantList esperado;
    } casos[] = {{"SUPERVISOR", {1}}, {"OPERADOR", {0}}, {"supervisor", {}}, {"NINGUEM", {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        const Resultado r = abre(sql::Q_Funcionario(), p({{"USUARIO", QString::fromLatin1(c.usuario)}}));
        // The single result column is required even when no row matches.
        EXPECT_EQ(r.colunas, QStringList{QStringLiteral("PERMITE_DIGIT_MANUAL_CRACHA")});
        EXPECT_EQ(inteiros(r.coluna(QStringLiteral("PERMITE_DIGIT_MANUAL_CRACHA"))), inteiros(c.esperado));
    }
}

// ---- Slaughter nomenclature: each of the five keys must match

TEST_P(RegrasPostagem, NomenclaturaIsFoundOnlyWhenAllFiveKeysMatch)
{
    // Row 900 and five rows that each differ from it in exactly one key.
    struct Chaves
    {
        qint64 id;
        int empresa, especie, idade, qualidade, classe;
    };
    const Chaves linhas[] = {
        {900, 1, 3, 3, 5, 1031}, {901, 2, 3, 3, 5, 1031}, {902, 1, 2, 3, 5, 1031},
        {903, 1, 3, 4, 5, 1031}, {904, 1, 3, 3, 1, 1031}, {905, 1, 3, 3, 5, 1032},
    };
    for (const Chaves& k : linhas)
        run(QStringLiteral(
                "INSERT INTO MIRVO_PEC.NOMENCLATURA_ABATE (ID_NOMENCLATURA_ABATE, CODIGO_EMPRESA, "
                "ID_ESPECIE_GADO, ID_IDADE, ID_QUALIDADE_CARCACA, ID_CLASSIFICACAO_PESAGEM, DESCRICAO) "
                "VALUES (%1, %2, %3, %4, %5, %6, 'TESTE')")
                .arg(k.id)
                .arg(k.empresa)
                .arg(k.especie)
                .arg(k.idade)
                .arg(k.qualidade)
                .arg(k.classe));
    // Looking up each row's own keys must return that row alone, which proves every key is
    // filtered on. If, for example, the quality key were ignored, row 900's lookup would also
    // return 904.
    for (const Chaves& k : linhas) {
        SCOPED_TRACE(k.id);
        // Keys are bound as doubles, and the lookup must still match the integer columns.
        const Resultado r =
            abre(sql::Q_BuscaNomenclaturaAbate(), p({{"codigo_empresa", double(k.empresa)},
                                                     {"id_especie_gado", double(k.especie)},
                                                     {"id_idade", double(k.idade)},
                                                     {"id_qualidade_carcaca", double(k.qualidade)},
                                                     {"id_classificacao_pesagem", double(k.classe)}}));
        EXPECT_EQ(inteiros(r.coluna(QStringLiteral("ID_NOMENCLATURA_ABATE"))), QList<qint64>{k.id});
    }
    // No seeded row has classification 1033, so four matching keys and one unmatched key give no
    // row.
    const Resultado nenhum = abre(sql::Q_BuscaNomenclaturaAbate(), p({{"codigo_empresa", 1.0},
                                                                      {"id_especie_gado", 3.0},
                                                                      {"id_idade", 3.0},
                                                                      {"id_qualidade_carcaca", 5.0},
                                                                      {"id_classificacao_pesagem", 1033.0}}));
    EXPECT_TRUE(nenhum.linhas.empty());
}

// ---- Animal document and its age in months by the database clock

TEST_P(RegrasPostagem, BuscaDiaGivesTheDocumentAndItsAgeInMonthsByTheDatabaseClock)
{
    run(QStringLiteral(
        "INSERT INTO MIRVO_PEC.DIA (ID_DIA, NUMERO_DIA, DATA_NASCIMENTO, ID_IDADE, SEXO) VALUES "
        "(9001, 'DIA-9001', TO_DATE('05/06/2024', 'DD/MM/YYYY'), 1, 'M')"));
    run(QStringLiteral(
        "INSERT INTO MIRVO_PEC.DIA (ID_DIA, NUMERO_DIA, DATA_NASCIMENTO, ID_IDADE, SEXO) VALUES "
        "(9002, 'DIA-9002', TO_DATE('20/06/2024', 'DD/MM/YYYY'), 2, 'F')"));
    // 7 h 8 min 9 s is 25689 s, which is about 0.297 of a day once divided by 86400.
    const double segundos = 7 * 3600 + 8 * 60 + 9;
    // Worked case for 9002: 18 + (−15 + 0.297) / 31 ≈ 17.526 months, so each day counts as a 31st
    // of a month.
    struct Caso
    {
        qint64 dia;
        QDateTime relogio;
        double meses;
        qint64 idade;
        const char* numero;
    } casos[] = {
        // same day of the month: whole months, whatever the time of day
        {9001, kRelogio, 18.0, 1, "DIA-9001"},
        // days and time of day count in 31sts of a month
        {9002, kRelogio, 18.0 + (-15.0 + segundos / 86400.0) / 31.0, 2, "DIA-9002"},
        {9002, QDateTime(QDate(2026, 6, 20), QTime(0, 0)), 24.0, 2, "DIA-9002"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        // Pins the database clock for this case. The third case sets it to midnight on 20/06/2026,
        // exactly 24 months after 9002's birth, which gives a whole 24.
        conexao().setFixedClock(c.relogio);
        const Resultado r = abre(sql::Q_BuscaDIA(), p({{"ID_DIA", double(c.dia)}}));
        // ASSERT ends the whole test when the row count is wrong, so front() is never called on an
        // empty list.
        ASSERT_EQ(r.linhas.size(), 1u);
        const QVariantMap& linha = r.linhas.front();
        EXPECT_EQ(linha.value(QStringLiteral("ID_DIA")).toLongLong(), c.dia);
        EXPECT_EQ(linha.value(QStringLiteral("NUMERO_DIA")).toString(), QLatin1String(c.numero));
        EXPECT_EQ(linha.value(QStringLiteral("ID_IDADE")).toLongLong(), c.idade);
        // The age is fractional and computed by division, so it is compared within 1e-6 instead of
        // exactly.
        EXPECT_NEAR(linha.value(QStringLiteral("IDADE_MESES")).toDouble(), c.meses, 1e-6);
    }
    // Puts the clock back to kRelogio before checking that an unknown ID_DIA returns no row.
    conexao().setFixedClock(kRelogio);
    EXPECT_TRUE(abre(sql::Q_BuscaDIA(), p({{"ID_DIA", 9999.0}})).linhas.empty());
}

// ---- Whether a reason disqualifies for a destination

TEST_P(RegrasPostagem, MotivoDesclassificaFindsTheLinkOfAnActiveReasonOnly)
{
    // The plant links I#D.I.A. to destination 1 (disqualifies) and 3 (does not), CONT to 2 (does not),
    // and the inactive reason TBC to 1.
    struct Caso
    {
        // Optional SQL run before the lookup. It is never undone between cases, so the
        // deactivation of I#D.I.A. comes last to leave the earlier cases unaffected.
        const char* preparo;
        double destino;
        const char* motivo;
        QVariantList esperado; // desclassifica, motivo, sigla
    } casos[] = {
        {nullptr, 1, "I#D.I.A.", {1, QStringLiteral("I#D.I.A."), QStringLiteral("HILTON")}},
        {nullptr, 3, "I#D.I.A.", {0, QStringLiteral("I#D.I.A."), QStringLiteral("CHINA")}},
        {nullptr, 2, "CONT", {0, QStringLiteral("CONT"), QStringLiteral("UE")}},
        {nullptr, 1, "TBC", {}},
        {nullptr, 4, "I#D.I.A.", {}},
        {"UPDATE MIRVO_PEC.MOTIVO_DESCLASSIFICACAO SET ATIVO = NULL WHERE SIGLA = 'CONT'",
         2,
         "CONT",
         {0, QStringLiteral("CONT"), QStringLiteral("UE")}},
        {"UPDATE MIRVO_PEC.MOTIVO_DESCLASSIFICACAO SET ATIVO = 0 WHERE SIGLA = 'I#D.I.A.'",
         1,
         "I#D.I.A.",
         {}},
    };
    // Cases: TBC is inactive and destination 4 has no link, so both give no row. CONT with ATIVO
    // set to NULL is still found, while I#D.I.A. with ATIVO = 0 is not.
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.destino).arg(QLatin1String(c.motivo)).toStdString());
        if (c.preparo)
            run(QLatin1String(c.preparo));
        const Resultado r =
            abre(sql::Q_MotivoDesclassifica(),
                 p({{"motivo_desclassificacao", QLatin1String(c.motivo)}, {"id_destino_abate", c.destino}}));
        // The three columns are required even when no row comes back.
        EXPECT_EQ(r.colunas,
                  (QStringList{QStringLiteral("DESCLASSIFICA"), QStringLiteral("MOTIVO_DESCLASSIFICACAO"),
                               QStringLiteral("SIGLA")}));
        // An empty expectation means the lookup must return no row.
        if (c.esperado.isEmpty()) {
            EXPECT_TRUE(r.linhas.empty());
            continue;
        }
        ASSERT_EQ(r.linhas.size(), 1u);
        const QVariantMap& l = r.linhas.front();
        EXPECT_EQ(l.value(QStringLiteral("DESCLASSIFICA")).toLongLong(), c.esperado[0].toLongLong());
        EXPECT_EQ(l.value(QStringLiteral("MOTIVO_DESCLASSIFICACAO")).toString(), c.esperado[1].toString());
        EXPECT_EQ(l.value(QStringLiteral("SIGLA")).toString(), c.esperado[2].toString());
    }
}

// ---- Anomaly history: reading and writing

TEST_P(RegrasPostagem, HistoricoAnomaliaListsTheRecordsAnomaliesOtherThanTheDocumentAge)
{
    // Record 1 gets I#D.I.A., CRONO and CONT, record 2 gets ABSC, and record 3 gets only I#D.I.A.
    const char* linhas[][3] = {{"1", "I#D.I.A.", "A"},
                               {"1", "CRONO", "A"},
                               {"1", "CONT", "B"},
                               {"2", "ABSC", "A"},
                               {"3", "I#D.I.A.", "AB"}};
    // Keys start at 800 and are pre-incremented, so the rows become 801 to 805.
    int id = 800;
    for (const auto& l : linhas)
        run(QStringLiteral(
                "INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA) VALUES "
                "(%1, %2, 'NE', '%3', 'FIN', '%4')")
                .arg(++id)
                .arg(QLatin1String(l[0]), QLatin1String(l[1]), QLatin1String(l[2])));

    // Record 1 must list CRONO and CONT but not I#D.I.A. The list is sorted first because row
    // order is not fixed.
    const Resultado r1 = abre(sql::Q_HistoricoAnomalia(), p({{"ID_REGISTRO_ABATE", 1.0}}));
    QStringList motivos;
    for (const QVariant& v : r1.coluna(QStringLiteral("MOTIVO_DESCLASSIFICACAO")))
        motivos.append(v.toString());
    motivos.sort();
    EXPECT_EQ(motivos, (QStringList{QStringLiteral("CONT"), QStringLiteral("CRONO")}));
    EXPECT_TRUE(r1.colunas.contains(QStringLiteral("PONTO_CONTROLE")));
    EXPECT_TRUE(r1.colunas.contains(QStringLiteral("BANDA")));

    // Record 3 has only the excluded anomaly, so it returns nothing, just like record 4, which has
    // no rows.
    EXPECT_TRUE(abre(sql::Q_HistoricoAnomalia(), p({{"ID_REGISTRO_ABATE", 3.0}})).linhas.empty());
    EXPECT_TRUE(abre(sql::Q_HistoricoAnomalia(), p({{"ID_REGISTRO_ABATE", 4.0}})).linhas.empty());
}

TEST_P(RegrasPostagem, AuxiliarUpdInsertsOneAnomalyKeyedByTheSequenceWithDefaults)
{
    struct Caso
    {
        // A null QVariant and an empty QString must both store the defaults CAL and AB.
        QVariant ponto;
        QVariant banda;
        const char* pontoGravado;
        const char* bandaGravada;
    } casos[] = {
        {QVariant(), QVariant(), "CAL", "AB"},
        {QString(), QString(), "CAL", "AB"}, // empty texts bind as null
        {QStringLiteral("FIN"), QStringLiteral("B"), "FIN", "B"},
    };
    // Zero means no previous key yet, so the first iteration skips the step check.
    qint64 anterior = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pontoGravado);
        executa(sql::Q_AuxiliarUpd(), p({{"ID_REGISTRO_ABATE", 7.0},
                                         {"RESULTADO_CLASSIFICACAO", QStringLiteral("NE")},
                                         {"MOTIVO_DESCLASSIFICACAO", QStringLiteral("I#D.I.A.")},
                                         {"PONTO_CONTROLE", c.ponto},
                                         {"BANDA", c.banda}}));
        // The test relies on CURRVAL returning the key this session's insert just drew from the
        // sequence. It then expects consecutive inserts to step by exactly 1.
        const qint64 chave =
            scalar(QStringLiteral("SELECT MIRVO_PEC.SQ_HISTORICO_ANOMALIA.CURRVAL FROM DUAL")).toLongLong();
        if (anterior) {
            EXPECT_EQ(chave, anterior + 1);
        }
        anterior = chave;
        db::SqlStatement q(conexao(),
                           QStringLiteral("SELECT ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, "
                                          "MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA FROM "
                                          "MIRVO_PEC.HISTORICO_ANOMALIA WHERE ID_HISTORICO_ANOMALIA = :ID"));
        q.setParameter(QStringLiteral("ID"), chave);
        q.execute();
        // ASSERT stops the test if no row carries that key, before any value is read.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toLongLong(), 7);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("NE"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("I#D.I.A."));
        EXPECT_EQ(q.value(3).toString(), QLatin1String(c.pontoGravado));
        EXPECT_EQ(q.value(4).toString(), QLatin1String(c.bandaGravada));
    }
    // Three cases give three rows for record 7, so no insert replaced an earlier one.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM MIRVO_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = 7"))
                  .toLongLong(),
              3);
}

// ---- Age range and gender

TEST_P(RegrasPostagem, ValidaIdadeGeneroGivesTheSpeciesGendersThatAllowTheAge)
{
    // Genders: 1 MACHO and 2 FÊMEA allow ages 1 to 5, 3 FÊMEA JOVEM ages 1 and 2, 4 BUBALINO has no list.
    // Species: 1 BOI -> 1, 3 VACA -> 2, 4 NOVILHA -> 3, 5 BÚFALO -> 4.
    struct Caso
    {
        double especie;
        double idade;
        QList<qint64> generos;
    } casos[] = {
        {4, 2, {3}}, {4, 3, {}},  // a heifer of 4 teeth: not allowed, though BUBALINO accepts every age
        {1, 5, {1}}, {5, 5, {4}}, // no age list: every age
        {4, 0, {3}}, {0, 3, {1, 2, 4}}, {0, 0, {1, 2, 3, 4}}, {3, 99, {}},
    };
    // Zero acts as "any". Species 0 with age 3 gives every gender that allows 3 or has no list,
    // which is 1, 2 and 4. Species 3 with age 99 gives nothing because gender 2 allows only ages 1
    // to 5.
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("especie %1 idade %2").arg(c.especie).arg(c.idade).toStdString());
        const Resultado r =
            abre(sql::Q_ValidaIdadeGenero(), p({{"ID_ESPECIE_GADO", c.especie}, {"ID_IDADE", c.idade}}));
        EXPECT_EQ(r.colunas, QStringList{QStringLiteral("ID_GENERO")});
        // Sorted before comparing, since the query's row order is not part of the rule.
        EXPECT_EQ(ordenados(inteiros(r.coluna(QStringLiteral("ID_GENERO")))), c.generos);
    }
}

} // namespace

// Runs every RegrasPostagem test once per engine that the macro instantiates.
MIRVO_INSTANTIATE_FOR_ENGINES(RegrasPostagem);
