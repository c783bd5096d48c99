#include "RegrasPlanta.h"

#include "station/core/ClassificacaoFinalSql.h"

#include "support/QtPrinters.h"

using namespace mirvo;
using namespace mirvo::test::regras;
namespace sql = mirvo::station::sql;

namespace {

// Addresses of the plant: 1 to 10 in chamber 1 ("RESFRIAMENTO 01"), 11 to 18 in chamber 2, 23 to 28 in
// chamber 3 ("SEQUESTRO"), 29 in the inactive chamber 4, which has no opening history. Every active
// chamber was opened yesterday and released, except chamber 3, and opened again today (not released).
constexpr double kEnderecoCamara1 = 5;
constexpr double kOutroEnderecoCamara1 = 7;
constexpr double kEnderecoCamara2 = 11;
constexpr double kEnderecoCamara3 = 23;
constexpr double kEnderecoCamara4 = 29;

class RegrasCamara : public RegrasSqlTeste
{
protected:
    QVariantMap parametros(double endereco, const QDate& data)
    {
        return {{QStringLiteral("id_endereco_almoxarifado"), endereco},
                {QStringLiteral("data_abate"), QDateTime(data, QTime(0, 0))}};
    }

    // Stores a side of a record of today at an address with a destination ("A" or "B").
    void guarda(qint64 registro, const QString& lado, const QVariant& endereco, const QVariant& destino)
    {
        const QString sufixo = lado == QLatin1String("B") ? QStringLiteral("_B") : QString();
        run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO%1 = %2, "
                           "PROCEDENCIA_CLASSFINAL%1 = %3 WHERE ID_REGISTRO_ABATE = %4")
                .arg(sufixo, endereco.isNull() ? QStringLiteral("NULL") : endereco.toString(),
                     destino.isNull() ? QStringLiteral("NULL") : destino.toString())
                .arg(registro));
    }

    void anomalia(qint64 registro, const QString& motivo, const QString& banda)
    {
        run(QStringLiteral(
                "INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA) VALUES "
                "(MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, %1, 'NE', '%2', 'FIN', '%3')")
                .arg(registro)
                .arg(motivo, banda));
    }

    void abertura(int id, int camara, const QDate& data, int liberada)
    {
        run(QStringLiteral(
                "INSERT INTO MIRVO_PEC.HISTORICO_ABERTURA_CAMARA (ID_HISTORICO_ABERTURA_CAMARA, "
                "ID_CAMARA, DATA_ABATE, LIBERADA) VALUES (%1, %2, TO_DATE('%3', 'DD/MM/YYYY'), %4)")
                .arg(id)
                .arg(camara)
                .arg(data.toString(QStringLiteral("dd/MM/yyyy")))
                .arg(liberada));
    }
};

// ---- Released chamber

TEST_P(RegrasCamara, ValidaCamaraLiberadaLooksAtTheLatestOpeningOfAnotherDate)
{
    const QDate ontem = hoje().addDays(-1);
    struct Caso
    {
        const char* nome;
        double endereco;
        QDate data;
        bool aberturasExtras;
        QVariantList esperado;
    } casos[] = {
        {"released yesterday", kEnderecoCamara1, hoje(), false, {}},
        {"seizure chamber never released", kEnderecoCamara3, hoje(), false, {QStringLiteral("SEQUESTRO")}},
        {"today's opening counts when asking for yesterday",
         kEnderecoCamara1,
         ontem,
         false,
         {QStringLiteral("RESFRIAMENTO 01")}},
        {"no opening history", kEnderecoCamara4, hoje(), false, {}},
        // an older locked opening does not matter; a later date (tomorrow, locked) does
        {"older locked opening", kEnderecoCamara2, hoje(), true, {}},
        {"later locked opening", kEnderecoCamara1, hoje(), true, {QStringLiteral("RESFRIAMENTO 01")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaTransacao();
        if (c.aberturasExtras) {
            abertura(901, 2, hoje().addDays(-3), 0);
            abertura(902, 1, hoje().addDays(1), 0);
        }
        const Resultado r = abre(sql::Q_ValidaCamaraLiberada(), parametros(c.endereco, c.data));
        EXPECT_EQ(r.colunas, QStringList{QStringLiteral("DESCRICAO")});
        EXPECT_EQ(r.coluna(QStringLiteral("DESCRICAO")), c.esperado);
    }
}

// ---- Smallest priority among the other carcasses of the address

TEST_P(RegrasCamara, MenorPrioridadeTakesBothSidesOfTheOtherRecordsOfTheDateAndAddress)
{
    const double endereco = kEnderecoCamara1;
    guarda(1, QStringLiteral("A"), endereco, 1);         // the record itself: HILTON, left out of the minimum
    guarda(2, QStringLiteral("A"), endereco, 4);         // LISTA GERAL
    guarda(3, QStringLiteral("B"), endereco, 2);         // side B: UNIÃO EUROPEIA, the smallest
    guarda(3, QStringLiteral("A"), kEnderecoCamara2, 1); // side A of record 3 in another address
    guarda(4, QStringLiteral("A"), endereco, QVariant()); // no destination: not counted
    guarda(5, QStringLiteral("A"), endereco, 1);
    run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET DATA_ABATE = TO_DATE('04/12/2025', 'DD/MM/YYYY') "
                       "WHERE ID_REGISTRO_ABATE = 5")); // another date

    const auto consulta = [&](double registro) {
        return abre(sql::Q_BuscaMenorPrioridadeCamara(),
                    {{QStringLiteral("DATA_ABATE"), QDateTime(hoje(), QTime(0, 0))},
                     {QStringLiteral("id_endereco_almoxarifado"), endereco},
                     {QStringLiteral("id_registro_abate"), registro}});
    };
    const Resultado r = consulta(1);
    EXPECT_EQ(r.colunas, (QStringList{QStringLiteral("PRIORIDADE"), QStringLiteral("SIGLA"),
                                      QStringLiteral("DESCRICAO"), QStringLiteral("QTDE_REGISTRO_CAMARA")}));
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("PRIORIDADE")).toLongLong(), 2);
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("SIGLA")).toString(), QStringLiteral("UE"));
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("DESCRICAO")).toString(), QString::fromUtf8("UNIÃO EUROPEIA"));
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("QTDE_REGISTRO_CAMARA")).toLongLong(), 3);

    // Seen from record 2, record 1's HILTON is the smallest; the count stays the same.
    const Resultado r2 = consulta(2);
    ASSERT_EQ(r2.linhas.size(), 1u);
    EXPECT_EQ(r2.linhas[0].value(QStringLiteral("SIGLA")).toString(), QStringLiteral("HILTON"));
    EXPECT_EQ(r2.linhas[0].value(QStringLiteral("QTDE_REGISTRO_CAMARA")).toLongLong(), 3);
}

TEST_P(RegrasCamara, MenorPrioridadeCases)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::pair<qint64, int>> ladosA; // record, destination at the address
        std::vector<QVariant> esperado;             // prioridade, sigla, qtde; empty: no row
    } casos[] = {
        {"only the record itself", {{1, 1}}, {}},
        {"first record of the address", {}, {}},
        // the smallest priority belongs to the inactive RÚSSIA (3): the active "P" destination of
        // priority 3 answers
        {"inactive destination of the smallest priority", {{1, 5}, {2, 7}}, {3, QStringLiteral("CHINA"), 2}},
        // INDUSTRIALIZAÇÃO (6) is not a producing destination
        {"smallest priority of a non-producing destination", {{1, 1}, {2, 6}}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaTransacao();
        for (const auto& [registro, destino] : c.ladosA)
            guarda(registro, QStringLiteral("A"), kEnderecoCamara1, destino);
        const Resultado r = abre(sql::Q_BuscaMenorPrioridadeCamara(),
                                 {{QStringLiteral("DATA_ABATE"), QDateTime(hoje(), QTime(0, 0))},
                                  {QStringLiteral("id_endereco_almoxarifado"), kEnderecoCamara1},
                                  {QStringLiteral("id_registro_abate"), 1.0}});
        if (c.esperado.empty()) {
            EXPECT_TRUE(r.linhas.empty());
            continue;
        }
        ASSERT_EQ(r.linhas.size(), 1u);
        EXPECT_EQ(r.linhas[0].value(QStringLiteral("PRIORIDADE")).toLongLong(), c.esperado[0].toLongLong());
        EXPECT_EQ(r.linhas[0].value(QStringLiteral("SIGLA")).toString(), c.esperado[1].toString());
        EXPECT_EQ(r.linhas[0].value(QStringLiteral("QTDE_REGISTRO_CAMARA")).toLongLong(),
                  c.esperado[2].toLongLong());
    }
}

// ---- Downgraded destination of the chamber and the carcass's own destination

TEST_P(RegrasCamara, ProcedenciaRebaixadaAsksTheServerFunctionForTheChamberOfTheAddress)
{
    // Record 1, side A in chamber 1 with a bruise: CONT keeps it out of HILTON only, so it goes to UE.
    guarda(1, QStringLiteral("A"), kEnderecoCamara1, 1);
    anomalia(1, QStringLiteral("CONT"), QStringLiteral("A"));
    struct Caso
    {
        const char* nome;
        double endereco;
        QDate data;
        const char* banda;
        QVariantList esperado; // descricao, prioridade, sigla
    } casos[] = {
        {"address of the side",
         kEnderecoCamara1,
         hoje(),
         "A",
         {QString::fromUtf8("UNIÃO EUROPEIA"), 2, QStringLiteral("UE")}},
        {"another address of the same chamber",
         kOutroEnderecoCamara1,
         hoje(),
         "A",
         {QString::fromUtf8("UNIÃO EUROPEIA"), 2, QStringLiteral("UE")}},
        {"side B of the chamber", kEnderecoCamara1, hoje(), "B", {}},
        {"another chamber", kEnderecoCamara2, hoje(), "A", {}},
        {"another date", kEnderecoCamara1, hoje().addDays(-1), "A", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QVariantMap valores = parametros(c.endereco, c.data);
        valores.insert(QStringLiteral("banda"), QLatin1String(c.banda));
        const Resultado r = abre(sql::Q_ProcedenciaRebaixada(), valores);
        EXPECT_EQ(r.colunas, (QStringList{QStringLiteral("DESCRICAO"), QStringLiteral("PRIORIDADE"),
                                          QStringLiteral("SIGLA")}));
        if (c.esperado.isEmpty()) {
            EXPECT_TRUE(r.linhas.empty());
            continue;
        }
        ASSERT_EQ(r.linhas.size(), 1u);
        EXPECT_EQ(r.linhas[0].value(QStringLiteral("DESCRICAO")).toString(), c.esperado[0].toString());
        EXPECT_EQ(r.linhas[0].value(QStringLiteral("PRIORIDADE")).toLongLong(), c.esperado[1].toLongLong());
        EXPECT_EQ(r.linhas[0].value(QStringLiteral("SIGLA")).toString(), c.esperado[2].toString());
    }

    // An abscess on another carcass of the chamber keeps it out of destinations 1 to 4: the chamber
    // follows its least demanding side.
    guarda(2, QStringLiteral("A"), kOutroEnderecoCamara1, 2);
    anomalia(2, QStringLiteral("ABSC"), QStringLiteral("A"));
    QVariantMap valores = parametros(kEnderecoCamara1, hoje());
    valores.insert(QStringLiteral("banda"), QStringLiteral("A"));
    EXPECT_EQ(abre(sql::Q_ProcedenciaRebaixada(), valores).coluna(QStringLiteral("SIGLA")),
              QVariantList{QStringLiteral("MI")});
}

TEST_P(RegrasCamara, DestinoOrigemGivesTheDestinationAsked)
{
    const Resultado r = abre(sql::Q_DestinoOrigem(), {{QStringLiteral("id_destino_abate"), 3.0}});
    EXPECT_EQ(r.colunas, (QStringList{QStringLiteral("PRIORIDADE"), QStringLiteral("SIGLA"),
                                      QStringLiteral("DESCRICAO")}));
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("PRIORIDADE")).toLongLong(), 3);
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("SIGLA")).toString(), QStringLiteral("CHINA"));
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("CHINA"));
    EXPECT_TRUE(abre(sql::Q_DestinoOrigem(), {{QStringLiteral("id_destino_abate"), 99.0}}).linhas.empty());
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(RegrasCamara);
