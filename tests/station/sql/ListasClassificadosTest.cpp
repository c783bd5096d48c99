/*
 * Tests the lists of the final classification station: classified bands waiting for weighing, the
 * newest weighed band, the last classified sequence, the day's summaries and the storage-plan
 * flag. Classificados plants classified halves and ClassificadosCarcacaInteira plants whole
 * carcasses. Each test first changes single records through ajusta or ajustaPesagem. It then opens
 * either a data set of TClassificacaoFinalDados, after preparaDados has set its company, DIF mode
 * and day, or a statement directly through abre.
 */
#include "ListasPlanta.h"

#include "database/CachedDataSet.h"
#include "station/core/ClassificacaoFinalDados.h"

#include "support/QtPrinters.h"

#include <map>

using namespace mirvo;
using namespace mirvo::test::listas;
namespace sql = mirvo::station::sql;

namespace {

// Rows of a data set as "sequence band" texts, in order.
QStringList bandas(db::CachedDataSet& lista)
{
    // Looks up both column indexes on each row. The result keeps the data set's row order, so
    // comparing it also checks the sorting.
    QStringList out;
    for (int i = 0; i < lista.recordCount(); ++i)
        out << QStringLiteral("%1 %2")
                   .arg(lista.valueAt(i, lista.fieldIndex(QStringLiteral("SEQUENCIA_ABATE"))).toLongLong())
                   .arg(lista.valueAt(i, lista.fieldIndex(QStringLiteral("BANDA"))).toString());
    return out;
}

// Today's carcasses 1 to 30 of the session's company are classified (the newest last); 1 to 25 weighed.
class Classificados : public ListasSqlTeste
{
protected:
    // Hands the plant kind to ListasSqlTeste; the default kind is the halves plant.
    explicit Classificados(TipoPlanta tipo = TipoPlanta::FaixasClassificadas) : ListasSqlTeste(tipo) {}

    // Sets the given columns on one of today's records of the session company, chosen by its
    // slaughter sequence. The text is spliced in with arg, so it may use the :HOJE, :EMPRESA and
    // :SEQ values bound here, as the DATA_CLASS_BANDA_B = :HOJE changes do.
    void ajusta(const QString& atribuicoes, int sequencia)
    {
        executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1 WHERE DATA_ABATE = :HOJE AND "
                               "CODIGO_EMPRESA = :EMPRESA AND SEQUENCIA_ABATE = :SEQ")
                    .arg(atribuicoes),
                parametros({{"HOJE", hoje()}, {"EMPRESA", empresa()}, {"SEQ", sequencia}}));
    }

    // Works like ajusta, but on the weighing row that the record's ID_CARCACA_PESAGEM points to.
    void ajustaPesagem(const QString& atribuicoes, int sequencia)
    {
        executa(
            QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET %1 WHERE ID_CARCACA_PESAGEM = (SELECT "
                           "ID_CARCACA_PESAGEM FROM MIRVO_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :HOJE AND "
                           "CODIGO_EMPRESA = :EMPRESA AND SEQUENCIA_ABATE = :SEQ)")
                .arg(atribuicoes),
            parametros({{"HOJE", hoje()}, {"EMPRESA", empresa()}, {"SEQ", sequencia}}));
    }

    // Returns the SIGLA of a destination id, to compare with the SIGLA a list shows.
    QString sigla(const QVariant& destino)
    {
        return escalar(
                   QStringLiteral("SELECT SIGLA FROM MIRVO_PEC.DESTINO_ABATE WHERE ID_DESTINO_ABATE = :ID"),
                   parametros({{"ID", destino}}))
            .toString();
    }

    // A company code of 0 means the session company. DataAbate is a callable, so the day is read
    // when a data set needs it.
    void preparaDados(station::TClassificacaoFinalDados& dados, bool dif = false, qint64 codigoEmpresa = 0)
    {
        dados.v_DEFAULT_COMPANY = codigoEmpresa ? codigoEmpresa : empresa();
        dados.FVerificaTerminalDIF = dif;
        dados.DataAbate = [] { return hoje(); };
    }
};

class ClassificadosCarcacaInteira : public Classificados
{
protected:
    ClassificadosCarcacaInteira() : Classificados(TipoPlanta::CarcacaInteira) {}
};

// Bands classified and not weighed yet, newest first, for the station's kind (DIF or not).
TEST_P(Classificados, ListsTheHalvesClassifiedAndNotWeighedNewestFirst)
{
    ajustaPesagem(QStringLiteral("PESO2 = 0"), 24);     // band B of 24 not weighed yet
    ajusta(QStringLiteral("CLASSIFICADO_DIF = 1"), 29); // band A of 29 at the DIF station
    ajusta(QStringLiteral("CLASSIFICADO_BANDA_B = 1, DATA_CLASS_BANDA_B = :HOJE"), 31); // only band B
    ajusta(QStringLiteral("PROCEDENCIA_FINAL = 3, PROCEDENCIA_FINAL_B = 2"), 30);
    // Opens the same data from a normal station and from a DIF station. Each one sees only the
    // bands classified at its own kind.
    for (const bool dif : {false, true}) {
        SCOPED_TRACE(dif ? "DIF station" : "station");
        station::TClassificacaoFinalDados dados(conexao());
        preparaDados(dados, dif);
        dados.CDS_CarcacasClassificadas.open();
        if (!dif) {
            // Carcasses 26 to 30 are classified and not weighed. 29 A is missing because it was
            // classified at the DIF station. 24 B appears because its second weight was zeroed.
            // Carcass 31, with only band B classified, comes last.
            EXPECT_EQ(bandas(dados.CDS_CarcacasClassificadas),
                      QStringList({"30 B", "30 A", "29 B", "28 B", "28 A", "27 B", "27 A", "26 B", "26 A",
                                   "24 B", "31 B"}));
            db::CachedDataSet& l = dados.CDS_CarcacasClassificadas;
            // The checks below read the first two rows: 30 B, then 30 A.
            ASSERT_GE(l.recordCount(), 2);
            EXPECT_EQ(l.value(QStringLiteral("HORA_CLASSIFICACAO")).toString(), QStringLiteral("09:29:35"));
            EXPECT_EQ(l.value(QStringLiteral("SIGLA")).toString(), sigla(2)); // band B: its own destination
            l.next();
            EXPECT_EQ(l.value(QStringLiteral("HORA_CLASSIFICACAO")).toString(), QStringLiteral("09:29:15"));
            // Band A shows the destination of PROCEDENCIA_FINAL, set to 3 above. Its
            // classification time is 20 seconds before band B's, and DATA_CLASSIFICACAO carries
            // the day with that time.
            EXPECT_EQ(l.value(QStringLiteral("SIGLA")).toString(), sigla(3));
            EXPECT_EQ(l.value(QStringLiteral("DATA_CLASSIFICACAO")).toDateTime(),
                      QDateTime(hoje(), QTime(9, 29, 15)));
        } else {
            // The DIF station sees only the one band classified there.
            EXPECT_EQ(bandas(dados.CDS_CarcacasClassificadas), QStringList({"29 A"}));
        }
    }
}

TEST_P(ClassificadosCarcacaInteira, ListsTheWholeCarcassesClassifiedAndNotWeighed)
{
    ajusta(QStringLiteral("PROCEDENCIA_FINAL = 1"), 28);
    ajusta(QStringLiteral("CLASSIFICADO_BANDA_B = 1"), 27); // no halves in this plant
    station::TClassificacaoFinalDados dados(conexao());
    preparaDados(dados);
    dados.CDS_CarcacasClassificadas.open();
    // Each of 26 to 30 appears once, as AB, including carcass 27 with CLASSIFICADO_BANDA_B set.
    EXPECT_EQ(bandas(dados.CDS_CarcacasClassificadas),
              QStringList({"30 AB", "29 AB", "28 AB", "27 AB", "26 AB"}));
    // The destination: the record's final one, else its lot's.
    std::map<qint64, QString> siglas;
    // Maps slaughter sequence (column 0) to the shown destination, so the checks below do not
    // depend on row order.
    for (int i = 0; i < dados.CDS_CarcacasClassificadas.recordCount(); ++i)
        siglas[dados.CDS_CarcacasClassificadas.valueAt(i, 0).toLongLong()] =
            dados.CDS_CarcacasClassificadas
                .valueAt(i, dados.CDS_CarcacasClassificadas.fieldIndex(QStringLiteral("SIGLA")))
                .toString();
    EXPECT_EQ(siglas[28], sigla(1));
    // Reads the destination of carcass 30's lot. The result is null when the lot has none, or when
    // 30 has a final destination of its own.
    const QVariant destinoDoLote = escalar(
        QStringLiteral("SELECT L.ID_DESTINO_ABATE FROM MIRVO_PEC.LOTE_ABATE L INNER JOIN "
                       "MIRVO_PEC.REGISTRO_ABATE R ON R.ID_LOTE_ABATE = L.ID_LOTE_ABATE WHERE R.DATA_ABATE = "
                       ":HOJE AND R.CODIGO_EMPRESA = :EMPRESA AND R.SEQUENCIA_ABATE = 30 AND "
                       "R.PROCEDENCIA_FINAL IS NULL"),
        parametros({{"HOJE", hoje()}, {"EMPRESA", empresa()}}));
    if (!destinoDoLote.isNull()) {
        EXPECT_EQ(siglas[30], sigla(destinoDoLote));
    }
    // Whichever source applies, carcass 30 must show some destination.
    EXPECT_FALSE(siglas[30].isEmpty());
}

// The newest classified band that is weighed already (its final destination known).
TEST_P(Classificados, FindsTheNewestWeighedBand)
{
    // Sequences 20 to 30 get final destinations on both bands, but only 1 to 25 are weighed.
    for (int sequencia = 20; sequencia <= 30; ++sequencia)
        ajusta(QStringLiteral("PROCEDENCIA_FINAL = 5, PROCEDENCIA_FINAL_B = 5"), sequencia);
    // Returns the first row of Q_UltimaCaracaPesada as "sequence band", or an empty string when no
    // row qualifies.
    auto ultima = [&](int dif) {
        const Resultado r = abre(
            sql::Q_UltimaCaracaPesada(),
            parametros({{"DATA_ABATE", hoje()}, {"CODIGO_EMPRESA", empresa()}, {"CLASSIFICADO_DIF", dif}}));
        return r.linhas.empty() ? QString()
                                : QStringLiteral("%1 %2")
                                      .arg(r.linhas[0].value(QStringLiteral("SEQUENCIA_ABATE")).toLongLong())
                                      .arg(r.linhas[0].value(QStringLiteral("BANDA")).toString());
    };
    EXPECT_EQ(ultima(0), QStringLiteral("25 B")); // 26 to 30 are not weighed
    // No band was classified at the DIF station, so the DIF search finds nothing.
    EXPECT_EQ(ultima(1), QString());
    ajusta(QStringLiteral("PROCEDENCIA_FINAL_B = NULL"), 25);
    // Without band B's destination on carcass 25, band A of 25 becomes the newest.
    EXPECT_EQ(ultima(0), QStringLiteral("25 A"));
    ajusta(QStringLiteral("CLASSIFICADO_DIF = 1"), 22);
    // Carcass 22 now counts for the DIF station only, and its newest band there is B.
    EXPECT_EQ(ultima(1), QStringLiteral("22 B"));
    ajusta(QStringLiteral("PROCEDENCIA_FINAL = NULL"), 25);
    // With both of 25's destinations cleared, the search falls back to 24 B.
    EXPECT_EQ(ultima(0), QStringLiteral("24 B"));
}

TEST_P(ClassificadosCarcacaInteira, FindsTheNewestWeighedWholeCarcass)
{
    // Both halves of 20 to 30 carry a destination and a band B date, yet in this plant the rows
    // stay whole carcasses.
    for (int sequencia = 20; sequencia <= 30; ++sequencia)
        ajusta(QStringLiteral("PROCEDENCIA_FINAL = 5, CLASSIFICADO_BANDA_B = 1, PROCEDENCIA_FINAL_B = 5, "
                              "DATA_CLASS_BANDA_B = :HOJE"),
               sequencia);
    const Resultado r =
        abre(sql::Q_UltimaCaracaPesada(),
             parametros({{"DATA_ABATE", hoje()}, {"CODIGO_EMPRESA", empresa()}, {"CLASSIFICADO_DIF", 0}}));
    ASSERT_FALSE(r.linhas.empty());
    // Carcass 25 is the newest weighed one, since 26 to 30 are not weighed.
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("SEQUENCIA_ABATE")).toInt(), 25);
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("BANDA")).toString(), QStringLiteral("AB"));
    // Every row, not only the first, is a whole carcass.
    for (const QVariant& banda : r.coluna(QStringLiteral("BANDA")))
        EXPECT_EQ(banda.toString(), QStringLiteral("AB"));
}

// The last classified sequence of the day, of the station's kind and company.
TEST_P(Classificados, ShowsTheLastClassifiedSequenceOfTheStationsKind)
{
    // Builds fresh data on each call and returns the SEQUENCIA_ABATE of Q_UltimaClassificacao's
    // current row, or a null QVariant when the set is empty. A codigoEmpresa of 0 keeps the
    // session company.
    auto ultima = [&](bool dif, qint64 codigoEmpresa = 0) {
        station::TClassificacaoFinalDados dados(conexao());
        preparaDados(dados, dif, codigoEmpresa);
        dados.Q_UltimaClassificacao.open();
        return dados.Q_UltimaClassificacao.isEmpty()
                   ? QVariant()
                   : dados.Q_UltimaClassificacao.value(QStringLiteral("SEQUENCIA_ABATE"));
    };
    EXPECT_EQ(ultima(false).toInt(), 30);
    EXPECT_TRUE(ultima(true).isNull());
    EXPECT_TRUE(ultima(false, 2).isNull()); // nothing of company 2 classified

    ajusta(QStringLiteral("CLASSIFICADO_DIF = 1"), 12);
    EXPECT_EQ(ultima(true).toInt(), 12);
    EXPECT_EQ(ultima(false).toInt(), 30);
    // Once carcass 30 moves to DIF, the normal station's last becomes 29 and the DIF station's
    // becomes 30. Each kind counts only its own records.
    ajusta(QStringLiteral("CLASSIFICADO_DIF = 1"), 30);
    EXPECT_EQ(ultima(true).toInt(), 30);
    EXPECT_EQ(ultima(false).toInt(), 29);

    // A carcass with only its band B classified has no classification date of band A and comes first.
    ajusta(QStringLiteral("CLASSIFICADO_BANDA_B = 1, DATA_CLASS_BANDA_B = :HOJE"), 40);
    EXPECT_EQ(ultima(false).toInt(), 40);
}

// The "Classificado" and "A Classificar" summaries of the company's day.
TEST_P(Classificados, SummarisesTheDayByLotAndSpecies)
{
    station::TClassificacaoFinalDados dados(conexao());
    preparaDados(dados);
    dados.cds_Classificados.open();
    dados.cds_AClassificar.open();
    // Collects the ids of the company's lots for today, in lot sequence, to key the expected
    // counts.
    const QList<qint64> lotes = [&] {
        QList<qint64> ids;
        for (const QVariant& v :
             abre(sql::Declaracao{QStringLiteral(
                                      "SELECT ID_LOTE_ABATE FROM MIRVO_PEC.LOTE_ABATE WHERE DATA_ABATE = "
                                      ":HOJE AND CODIGO_EMPRESA = :EMPRESA ORDER BY SEQUENCIA"),
                                  {}},
                  parametros({{"HOJE", hoje()}, {"EMPRESA", empresa()}}))
                 .coluna(QStringLiteral("ID_LOTE_ABATE")))
            ids << v.toLongLong();
        return ids;
    }();
    ASSERT_EQ(lotes.size(), 3);

    // Sums QTDE per lot over all species rows, so the counts do not depend on how species split a
    // lot.
    auto porLote = [](db::CachedDataSet& resumo) {
        std::map<qint64, int> qtde;
        const int lote = resumo.fieldIndex(QStringLiteral("ID_LOTE_ABATE"));
        const int quantidade = resumo.fieldIndex(QStringLiteral("QTDE"));
        for (int i = 0; i < resumo.recordCount(); ++i)
            qtde[resumo.valueAt(i, lote).toLongLong()] += resumo.valueAt(i, quantidade).toInt();
        return qtde;
    };
    // Weighed classified carcasses: 1 to 25 of the first lot; the rest waits for its weighing.
    EXPECT_EQ(porLote(dados.cds_Classificados), (std::map<qint64, int>{{lotes[0], 25}}));
    // Summed over the lots, 25 + 50 + 20 = 95 carcasses are to be classified.
    EXPECT_EQ(porLote(dados.cds_AClassificar),
              (std::map<qint64, int>{{lotes[0], 25}, {lotes[1], 50}, {lotes[2], 20}}));
    // The quoted aliases keep their letters, as the suite's server reports them; grids find them by name.
    EXPECT_EQ(
        dados.cds_Classificados.fieldNames(),
        (QStringList{QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("especie"), QStringLiteral("qtde")}));
    // fieldIndex finds the lower-case alias "especie" when asked for ESPECIE, so the lookup
    // ignores case.
    EXPECT_EQ(dados.cds_AClassificar.fieldIndex(QStringLiteral("ESPECIE")), 1);
    EXPECT_FALSE(dados.cds_Classificados.value(QStringLiteral("ESPECIE")).toString().isEmpty());

    // Rows by lot, then species.
    for (db::CachedDataSet* resumo : {&dados.cds_Classificados, &dados.cds_AClassificar}) {
        for (int i = 1; i < resumo->recordCount(); ++i) {
            const qint64 antes = resumo->valueAt(i - 1, 0).toLongLong();
            const qint64 agora = resumo->valueAt(i, 0).toLongLong();
            EXPECT_TRUE(antes < agora || (antes == agora && resumo->valueAt(i - 1, 1).toString() <
                                                                resumo->valueAt(i, 1).toString()));
        }
    }

    // The date is the day, whatever time of it is bound.
    const Resultado comHora =
        abre(sql::Q_AClassificar(),
             parametros({{"pCodigoEmpresa", empresa()}, {"pDataAbate", QDateTime(hoje(), QTime(15, 45))}}));
    int total = 0;
    for (const QVariant& q : comHora.coluna(QStringLiteral("QTDE")))
        total += q.toInt();
    // Binding a date with 15:45 still counts all 95 carcasses of the day.
    EXPECT_EQ(total, 95);
}

// Whether the storage plan is used: the production line of any record of the last ten days decides.
TEST_P(Classificados, TheProductionLineOfTheLastTenDaysDecidesTheStoragePlan)
{
    // Only the session company's production lines use the storage plan, so company 2 reports 0.
    executa(QStringLiteral("UPDATE MIRVO_PCP.LINHA_PRODUCAO SET UTILIZA_PLANO_ARMAZENAGEM = 1 WHERE "
                           "CODIGO_EMPRESA = :EMPRESA"),
            parametros({{"EMPRESA", empresa()}}));
    struct Caso
    {
        qint64 empresa;
        int diasDepois; // of the date asked, after today
        QVariantList esperado;
    };
    // One row comes back while a record of the company lies within ten days before the date asked.
    // Ten days after today still finds today's records; eleven days after finds none and returns
    // no row.
    const Caso casos[] = {
        {1, 0, {1}}, {1, 10, {1}}, {1, 11, {}}, {2, 0, {0}}, {2, 11, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "empresa " << c.empresa << ", " << c.diasDepois << " dias");
        const Resultado r =
            abre(sql::Q_LinhaProducao(),
                 parametros({{"codigo_empresa", c.empresa}, {"data_abate", hoje().addDays(c.diasDepois)}}));
        QVariantList valores;
        for (const QVariant& v : r.coluna(QStringLiteral("UTILIZA_PLANO_ARMAZENAGEM")))
            valores << v.toInt();
        EXPECT_EQ(valores, c.esperado);
    }
}

// Both fixtures run once per engine, each on its own plant kind.
MIRVO_INSTANTIATE_FOR_ENGINES(Classificados);
MIRVO_INSTANTIATE_FOR_ENGINES(ClassificadosCarcacaInteira);

} // namespace
