/*
 * Tests the two start-up queries of the station: UltimoCrachaClassificado, which gives the last
 * badge classified on a date, and PadroesUltimaClassificacao, which gives the choices of the last
 * classification. Partida runs on the FaixasClassificadas plant, where each company numbers its
 * own sequences and the queries take a company. PartidaSequenciaUnica runs on SequenciaUnica,
 * where sequences run across companies and the queries are called without one. Helpers adjust
 * REGISTRO_ABATE rows inside the transaction that ListasSqlTeste rolls back after each test.
 */
#include "ListasPlanta.h"

#include "support/QtPrinters.h"

using namespace mirvo;
using namespace mirvo::test::listas;
namespace sql = mirvo::station::sql;

namespace {

// The six choice columns: padroes() expects exactly these, in this order, and escolhasDe() selects
// them from one record for comparison.
const QStringList kPadroes{QStringLiteral("ID_ESPECIE"),     QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                           QStringLiteral("ID_TIPIFICACAO"), QStringLiteral("ID_QUALIDADE"),
                           QStringLiteral("ID_IDADE"),       QStringLiteral("ID_LOTE_ABATE")};

// The start-up of the station: the last badge classified and the choices of the last classification.
// Today (14/03) company 1 classified its sequences 1 to 30; the history classified 48 carcasses of
// company 1 and 12 of company 2 on each of the two days before.
class Partida : public ListasSqlTeste
{
protected:
    explicit Partida(TipoPlanta tipo = TipoPlanta::FaixasClassificadas) : ListasSqlTeste(tipo) {}

    // CODIGO_EMPRESA is bound only for the per-company variant of the query. Every ULTIMO_CRACHA
    // row is returned, so an empty list means the query found no row.
    QStringList ultimoCracha(bool porEmpresa, const QDate& data, qint64 codigoEmpresa, int dif)
    {
        QVariantMap valores = parametros({{"DATA_ABATE", data}, {"classificado_dif", dif}});
        if (porEmpresa)
            valores.insert(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
        QStringList crachas;
        for (const QVariant& v :
             abre(sql::UltimoCrachaClassificado(porEmpresa), valores).coluna(QStringLiteral("ULTIMO_CRACHA")))
            crachas << v.toString();
        return crachas;
    }

    // The assignments are pasted into the SQL text; the record is picked by date, company and
    // sequence, today by default.
    void ajusta(const QString& atribuicoes, qint64 codigoEmpresa, int sequencia, const QDate& data = hoje())
    {
        executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1 WHERE DATA_ABATE = :DATA AND "
                               "CODIGO_EMPRESA = :EMPRESA AND SEQUENCIA_ABATE = :SEQ")
                    .arg(atribuicoes),
                parametros({{"DATA", data}, {"EMPRESA", codigoEmpresa}, {"SEQ", sequencia}}));
    }

    // Nothing of today classified yet.
    void desfazClassificacoesDeHoje()
    {
        // Clears CLASSIFICADO on every company's records of today, leaving earlier days untouched.
        executa(
            QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 0 WHERE DATA_ABATE = :HOJE"),
            parametros({{"HOJE", hoje()}}));
    }

    // The choices stored on one record.
    QVariantMap escolhasDe(const QDate& data, qint64 codigoEmpresa, int sequencia)
    {
        // Selects the kPadroes columns from the one record picked by date, company and sequence.
        const Resultado r = abre(
            sql::Declaracao{QStringLiteral("SELECT %1 FROM MIRVO_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :DATA "
                                           "AND CODIGO_EMPRESA = :EMPRESA AND SEQUENCIA_ABATE = :SEQ")
                                .arg(kPadroes.join(QStringLiteral(", "))),
                            {}},
            parametros({{"DATA", data}, {"EMPRESA", codigoEmpresa}, {"SEQ", sequencia}}));
        return r.linhas.size() == 1 ? r.linhas[0] : QVariantMap();
    }

    QVariantMap padroes(bool porEmpresa, qint64 codigoEmpresa)
    {
        // At most one row is allowed; when there is a row its columns must be exactly kPadroes in
        // order.
        const Resultado r =
            abre(sql::PadroesUltimaClassificacao(porEmpresa),
                 porEmpresa ? parametros({{"CODIGO_EMPRESA", codigoEmpresa}}) : QVariantMap());
        EXPECT_LE(r.linhas.size(), 1u);
        if (r.linhas.empty())
            return {};
        EXPECT_EQ(r.colunas, kPadroes);
        return r.linhas[0];
    }
};

class PartidaSequenciaUnica : public Partida
{
protected:
    PartidaSequenciaUnica() : Partida(TipoPlanta::SequenciaUnica) {}
};

// Yesterday by the fixed clock.
const QDate kOntem = hoje().addDays(-1);

TEST_P(Partida, TheLastBadgeIsTheCompanysGreatestClassifiedSequenceOfTheDay)
{
    // Badges are four digits with leading zeros: company 1's greatest classified sequence today is
    // 30, so "0030"; company 2 classified nothing today.
    EXPECT_EQ(ultimoCracha(true, hoje(), 1, 0), QStringList{QStringLiteral("0030")});
    EXPECT_EQ(ultimoCracha(true, hoje(), 2, 0), QStringList());
    EXPECT_EQ(ultimoCracha(true, kOntem, 1, 0), QStringList{QStringLiteral("0048")});
    EXPECT_EQ(ultimoCracha(true, kOntem, 2, 0), QStringList{QStringLiteral("0012")});

    // Sequence 45 of company 2 becomes its only classification today, and company 1's answer is
    // unaffected.
    ajusta(QStringLiteral("CLASSIFICADO = 1"), 2, 45); // the suite stamps date and user
    EXPECT_EQ(ultimoCracha(true, hoje(), 2, 0), QStringList{QStringLiteral("0045")});
    EXPECT_EQ(ultimoCracha(true, hoje(), 1, 0), QStringList{QStringLiteral("0030")});

    // Only records stamped by the suite count.
    ajusta(QStringLiteral("USUARIO_CLASSIFICACAO = NULL"), 1, 30);
    // Without a classifying user, sequence 30 no longer counts and the answer drops to 29.
    EXPECT_EQ(ultimoCracha(true, hoje(), 1, 0), QStringList{QStringLiteral("0029")});

    // A DIF station's last badge is a DIF classification.
    EXPECT_EQ(ultimoCracha(true, hoje(), 1, 1), QStringList());
    ajusta(QStringLiteral("CLASSIFICADO_DIF = 1"), 1, 29);
    EXPECT_EQ(ultimoCracha(true, hoje(), 1, 1), QStringList{QStringLiteral("0029")});
    // Once 29, now the newest counted record, is a DIF classification, the non-DIF lookup gives no
    // badge at all, though sequences 1 to 28 remain classified without DIF.
    EXPECT_EQ(ultimoCracha(true, hoje(), 1, 0), QStringList());
}

TEST_P(PartidaSequenciaUnica, TheLastBadgeIsTheGreatestClassifiedSequenceOfAnyCompany)
{
    // Across companies: today's greatest classified sequence is 30, and yesterday's history ends
    // at 60.
    EXPECT_EQ(ultimoCracha(false, hoje(), 0, 0), QStringList{QStringLiteral("0030")});
    EXPECT_EQ(ultimoCracha(false, kOntem, 0, 0), QStringList{QStringLiteral("0060")});
    ajusta(QStringLiteral("CLASSIFICADO = 1"), 2, 150);
    // Company 2's sequence 150, once classified, is the greatest of any company.
    EXPECT_EQ(ultimoCracha(false, hoje(), 0, 0), QStringList{QStringLiteral("0150")});
}

// The defaults come from the last classification of today once today has one, otherwise of yesterday
// (the database's day, not the slaughter date shown).
TEST_P(Partida, TheDefaultsComeFromTodayOnceSomethingIsClassifiedElseFromYesterday)
{
    struct Caso
    {
        const char* situacao;
        QDateTime relogio;
        bool nadaHoje;
        qint64 empresa;
        QDate data;
        int sequencia;
    };
    // Traced: at 00:05 with today cleared, company 1 falls back to yesterday's sequence 48. At
    // 00:05 on 15/03 the database's day has nothing classified, so it falls back to 14/03 and
    // sequence 30. Company 2 classified nothing today, so it gets yesterday's 12.
    const Caso casos[] = {
        {"morning, company 1", kManha, false, 1, hoje(), 30},
        {"00:05, nothing classified today", QDateTime(hoje(), QTime(0, 5)), true, 1, kOntem, 48},
        {"00:05 of the next day", QDateTime(hoje().addDays(1), QTime(0, 5)), false, 1, hoje(), 30},
        {"morning, company 2 classified nothing today", kManha, false, 2, kOntem, 12},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        // The savepoint lets each case undo its row changes within the test's one transaction.
        conexao().execute(QStringLiteral("SAVEPOINT SITUACAO"));
        if (c.nadaHoje)
            desfazClassificacoesDeHoje();
        conexao().setFixedClock(c.relogio);
        const QVariantMap esperado = escolhasDe(c.data, c.empresa, c.sequencia);
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_EQ(padroes(true, c.empresa), esperado);
        // The clock is reset explicitly next to the rollback of the row changes, so the next case
        // starts at kManha.
        conexao().setFixedClock(kManha);
        conexao().execute(QStringLiteral("ROLLBACK TO SAVEPOINT SITUACAO"));
    }
}

TEST_P(PartidaSequenciaUnica, TheDefaultsComeFromAnyCompanysLastClassification)
{
    // Today's last classification is company 1's sequence 30 until company 2's 150 is classified.
    EXPECT_EQ(padroes(false, 0), escolhasDe(hoje(), 1, 30));
    ajusta(QStringLiteral("CLASSIFICADO = 1"), 2, 150);
    EXPECT_EQ(padroes(false, 0), escolhasDe(hoje(), 2, 150));

    desfazClassificacoesDeHoje();
    conexao().setFixedClock(QDateTime(hoje(), QTime(0, 5)));
    // With today cleared and the clock at 00:05, yesterday's last across companies is company 2's
    // sequence 60.
    EXPECT_EQ(padroes(false, 0), escolhasDe(kOntem, 2, 60));
}

// Each fixture runs once per test engine.
MIRVO_INSTANTIATE_FOR_ENGINES(Partida);
MIRVO_INSTANTIATE_FOR_ENGINES(PartidaSequenciaUnica);

} // namespace
