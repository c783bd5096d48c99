// A side's final destination kept by the database: set when the side is classified, downgraded by the
// side's disqualifying anomalies, followed when anomaly rows change and when the classification is undone.
#include "SmallPlant.h"

#include "database/EstornoClassificacao.h"
#include "database/SuiteSchemaParts.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

// Destination ids as the case names below use them: 1 the EU, 2 China, 3 the home market.
// Downgrades only move towards higher ids.
constexpr int kUe = 1;
constexpr int kCn = 2;
constexpr int kMi = 3;

// Both sides' destinations: classified for (CLASSFINAL) and final.
struct Destinos
{
    // Each field holds either a null QVariant or an int (see destinos), so the defaulted ==
    // compares alike on every engine.
    QVariant classificadoA, finalA, classificadoB, finalB;
    bool operator==(const Destinos&) const = default;
};

// Lets gtest print a Destinos in failure messages as classified->final per side, with null for an
// empty column.
void PrintTo(const Destinos& d, std::ostream* os)
{
    auto t = [](const QVariant& v) { return v.isNull() ? std::string("null") : v.toString().toStdString(); };
    *os << "A " << t(d.classificadoA) << "->" << t(d.finalA) << ", B " << t(d.classificadoB) << "->"
        << t(d.finalB);
}

class FinalDestination : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        // A fresh migrated database for each test, which is why ids such as 10 or 1 repeat across
        // tests.
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        c_ = database_->connect();
        test::buildSmallPlant(*c_);
        // FERIDA keeps a carcass out of the home market only; TBC out of every destination.
        run("INSERT INTO MIRVO_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('FERIDA', 'FERIDA')");
        run("INSERT INTO MIRVO_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO) VALUES ('TBC', 'TUBERCULOSE')");
        run("INSERT INTO MIRVO_PEC.DESTINO_ABATE_MOTIVO (ID_DESTINO_ABATE, MOTIVO_DESCLASSIFICACAO, "
            "DESCLASSIFICA) VALUES (3, 'FERIDA', 1)");
        // TBC is tied to all three destinations, which the case of a side barred everywhere relies
        // on.
        for (int destino : {kUe, kCn, kMi})
            run(QStringLiteral("INSERT INTO MIRVO_PEC.DESTINO_ABATE_MOTIVO (ID_DESTINO_ABATE, "
                               "MOTIVO_DESCLASSIFICACAO, DESCLASSIFICA) VALUES (%1, 'TBC', 1)")
                    .arg(destino));
    }

    void run(const QString& sql) { test::run(*c_, sql); }
    void run(const char* sql) { run(QString::fromUtf8(sql)); }

    // A record of lot 50 (bound for the EU), unclassified, with the final destinations the line gave it.
    void registro(qint64 id, const QVariant& finalA = {}, const QVariant& finalB = {})
    {
        // Turns a null QVariant into the SQL literal NULL, so an absent destination is stored as
        // NULL.
        auto v = [](const QVariant& x) { return x.isNull() ? QStringLiteral("NULL") : x.toString(); };
        // The id also serves as SEQUENCIA_ABATE. No classified flag is written, so the record
        // starts unclassified.
        run(QStringLiteral(
                "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, "
                "ID_LOTE_ABATE, DATA_ABATE, SEQUENCIA_ABATE, PROCEDENCIA_FINAL, PROCEDENCIA_FINAL_B) "
                "VALUES (%1, 1, 50, TO_DATE('05/12/2025', 'DD/MM/YYYY'), %1, %2, %3)")
                .arg(id)
                .arg(v(finalA), v(finalB)));
    }

    // Adds an anomaly row at control point FIN. A null banda stores NULL, otherwise the band is
    // quoted. resultado defaults to NE, which the cases treat as disqualifying, unlike EX.
    void anomalia(qint64 idAnomalia, qint64 id, const char* motivo, const QString& banda,
                  const char* resultado = "NE")
    {
        run(QStringLiteral(
                "INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA) VALUES "
                "(%1, %2, '%3', '%4', 'FIN', %5)")
                .arg(idAnomalia)
                .arg(id)
                .arg(QLatin1String(resultado), QLatin1String(motivo),
                     banda.isNull() ? QStringLiteral("NULL")
                                    : QLatin1Char('\'') + banda + QLatin1Char('\'')));
    }

    // Sets one classified flag to 1 with a plain UPDATE; the destination columns must follow from
    // the database alone.
    void classifica(qint64 id, const char* coluna)
    {
        run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1 = 1 WHERE ID_REGISTRO_ABATE = %2")
                .arg(QLatin1String(coluna))
                .arg(id));
    }

    // Reads the record back and turns each destination into null or int, since engines may return
    // the numbers as different QVariant types.
    Destinos destinos(qint64 id) const
    {
        const QVariantMap r = test::registroAbate(*c_, id);
        auto n = [&r](const char* column) {
            const QVariant v = r.value(QString::fromUtf8(column));
            return v.isNull() ? QVariant() : QVariant(v.toInt());
        };
        return {n("PROCEDENCIA_CLASSFINAL"), n("PROCEDENCIA_FINAL"), n("PROCEDENCIA_CLASSFINAL_B"),
                n("PROCEDENCIA_FINAL_B")};
    }

    // Declared before c_, so the connection is destroyed before its database.
    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> c_;
};

TEST_P(FinalDestination, ClassifyingASideSetsTheDestinationItWasClassifiedForAndItsFinalOne)
{
    struct Anomalia
    {
        const char* motivo;
        QString banda; // null: a row without band
        const char* resultado = "NE";
    };
    struct Case
    {
        const char* what;
        QVariant linhaA, linhaB; // final destinations the line gave the sides
        std::vector<Anomalia> anomalias;
        Destinos expected;
    };
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    const QString ab = QStringLiteral("AB");
    // Each case gives the line's final destinations for A and B, the anomaly rows, and then the
    // expected classified and final values for A and B. Without a line destination, both sides
    // start from the lot's EU (1). CONT moves a side to China (2) and ABSC sends it home (3). Band
    // AB, or no band, hits both sides, and two reasons take the worse one. A reason barring only
    // another or more demanding destination changes nothing, and a side barred everywhere keeps
    // its destination.
    const std::vector<Case> cases{
        {"the lot's destination", {}, {}, {}, {kUe, kUe, kUe, kUe}},
        {"the destination the line gave each side", kCn, kMi, {}, {kCn, kCn, kMi, kMi}},
        {"a reason barring the EU sends side A to China", {}, {}, {{"CONT", a}}, {kUe, kCn, kUe, kUe}},
        {"a reason barring the EU and China sends side B home", {}, {}, {{"ABSC", b}}, {kUe, kUe, kUe, kMi}},
        {"a whole-carcass row downgrades both sides", {}, {}, {{"CONT", ab}}, {kUe, kCn, kUe, kCn}},
        {"a row without band downgrades both sides", {}, {}, {{"CONT", QString()}}, {kUe, kCn, kUe, kCn}},
        {"the worst of two reasons", {}, {}, {{"CONT", a}, {"ABSC", a}}, {kUe, kMi, kUe, kUe}},
        {"a reason that bars nothing", {}, {}, {{"OBS", a}}, {kUe, kUe, kUe, kUe}},
        {"a row that is no disqualification", {}, {}, {{"CONT", a, "EX"}}, {kUe, kUe, kUe, kUe}},
        {"a reason that bars another destination only", kCn, {}, {{"CONT", a}}, {kCn, kCn, kUe, kUe}},
        {"never to a more demanding destination", kMi, {}, {{"FERIDA", a}}, {kMi, kMi, kUe, kUe}},
        {"a side barred everywhere keeps its destination", {}, {}, {{"TBC", a}}, {kUe, kUe, kUe, kUe}},
    };
    // Every case gets a fresh record and fresh anomaly ids, so rows from earlier cases never reach
    // it.
    qint64 id = 100;
    qint64 idAnomalia = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registro(++id, c.linhaA, c.linhaB);
        for (const Anomalia& x : c.anomalias)
            anomalia(++idAnomalia, id, x.motivo, x.banda, x.resultado);
        // Before the flags are set the record holds only the line's values, with both classified
        // columns still null.
        EXPECT_EQ(destinos(id), (Destinos{{}, c.linhaA, {}, c.linhaB})) << "nothing before classifying";
        // Both sides are classified one after the other, each UPDATE filling its own side.
        classifica(id, "CLASSIFICADO");
        classifica(id, "CLASSIFICADO_BANDA_B");
        EXPECT_EQ(destinos(id), c.expected);
    }
}

TEST_P(FinalDestination, FollowsTheSidesAnomalyRowsAndTheReversal)
{
    registro(10);
    classifica(10, "CLASSIFICADO");
    // Classifying side A alone fills side A only.
    EXPECT_EQ(destinos(10), (Destinos{kUe, kUe, {}, {}})) << "side B not classified yet";
    classifica(10, "CLASSIFICADO_BANDA_B");
    EXPECT_EQ(destinos(10), (Destinos{kUe, kUe, kUe, kUe}));

    anomalia(1, 10, "CONT", QStringLiteral("A"));
    EXPECT_EQ(destinos(10), (Destinos{kUe, kCn, kUe, kUe}));
    anomalia(2, 10, "ABSC", QStringLiteral("B"));
    EXPECT_EQ(destinos(10), (Destinos{kUe, kCn, kUe, kMi}));
    // Removing the CONT row frees side A back to the EU.
    run("DELETE FROM MIRVO_PEC.HISTORICO_ANOMALIA WHERE ID_HISTORICO_ANOMALIA = 1");
    EXPECT_EQ(destinos(10), (Destinos{kUe, kUe, kUe, kMi}));
    // Moving the ABSC row from B to A recomputes both sides: B returns to the EU and A goes home.
    run("UPDATE MIRVO_PEC.HISTORICO_ANOMALIA SET BANDA = 'A' WHERE ID_HISTORICO_ANOMALIA = 2");
    EXPECT_EQ(destinos(10), (Destinos{kUe, kMi, kUe, kUe}));

    // The reversal puts side A back where it was before; side B stays classified.
    db::estornarClassificacao(*c_, 10, QStringLiteral("A"));
    // The reversal clears side A's flag and both of its destination columns, while side B is
    // untouched.
    EXPECT_EQ(test::registroAbate(*c_, 10).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
    EXPECT_EQ(destinos(10), (Destinos{{}, {}, kUe, kUe}));
    // A finding on the whole carcass moves the classified side at once, the other when it is classified.
    anomalia(3, 10, "CONT", QStringLiteral("AB"));
    // Side B, being classified, drops to China at once; side A waits.
    EXPECT_EQ(destinos(10), (Destinos{{}, {}, kUe, kCn}));
    classifica(10, "CLASSIFICADO");
    EXPECT_EQ(destinos(10), (Destinos{kUe, kCn, kUe, kCn}));

    // A record the line had sent home goes back home.
    registro(11, kMi, kMi);
    // Side B is never classified here, so its final destination stays the line's 3 and its
    // classified column stays null.
    classifica(11, "CLASSIFICADO");
    anomalia(4, 11, "FERIDA", QStringLiteral("A"));
    // FERIDA bars the home market, but side A is already at the least demanding destination and
    // stays there.
    EXPECT_EQ(destinos(11), (Destinos{kMi, kMi, {}, kMi}));
    db::estornarClassificacao(*c_, 11, QStringLiteral("A"));
    // After the reversal, side A's final destination returns to the line's 3, not to null.
    EXPECT_EQ(destinos(11), (Destinos{{}, kMi, {}, kMi}));
}

TEST_P(FinalDestination, AnomaliesOfAnUnclassifiedSideLeaveWhatTheLineGaveIt)
{
    registro(20, kMi);
    anomalia(1, 20, "CONT", QStringLiteral("AB"));
    run("DELETE FROM MIRVO_PEC.HISTORICO_ANOMALIA WHERE ID_HISTORICO_ANOMALIA = 1");
    // With no side classified, adding and deleting an anomaly leaves the line's destination and
    // the null classified columns as they were.
    EXPECT_EQ(destinos(20), (Destinos{{}, kMi, {}, {}}));
}

TEST_P(FinalDestination, ARecordLoadedClassifiedKeepsTheDestinationsItBrings)
{
    run("INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, "
        "SEQUENCIA_ABATE, CLASSIFICADO, PROCEDENCIA_CLASSFINAL, PROCEDENCIA_FINAL) VALUES "
        "(30, 1, 50, TO_DATE('05/12/2025', 'DD/MM/YYYY'), 30, 1, 2, 3)");
    // Destinations given in the INSERT win over anything the database would derive.
    EXPECT_EQ(destinos(30), (Destinos{kCn, kMi, {}, {}}));
    run("INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, "
        "SEQUENCIA_ABATE, CLASSIFICADO, CLASSIFICADO_BANDA_B) VALUES "
        "(31, 1, 50, TO_DATE('05/12/2025', 'DD/MM/YYYY'), 31, 1, 1)");
    // A record inserted already classified without destinations gets the lot's EU on both sides.
    EXPECT_EQ(destinos(31), (Destinos{kUe, kUe, kUe, kUe}));
}

TEST_P(FinalDestination, IsRolledBackWithTheSave)
{
    registro(40);
    c_->beginTransaction();
    anomalia(1, 40, "ABSC", QStringLiteral("A"));
    classifica(40, "CLASSIFICADO");
    // Destinations are set within the caller's transaction.
    EXPECT_EQ(destinos(40), (Destinos{kUe, kMi, {}, {}}));
    c_->rollback();
    // The rollback undoes the anomaly, the flag and the destinations together. Record 40 was
    // inserted before the transaction, so it survives with all four columns null.
    EXPECT_EQ(destinos(40), (Destinos{}));
}

TEST_P(FinalDestination, SidesClassifiedBeforeTheTriggersAreBroughtInStep)
{
    registro(50);
    registro(51, kMi);
    anomalia(1, 50, "CONT", QStringLiteral("B"));
    classifica(50, "CLASSIFICADO");
    classifica(50, "CLASSIFICADO_BANDA_B");
    classifica(51, "CLASSIFICADO");
    // What an older version left: classified sides without destinations.
    run("UPDATE MIRVO_PEC.REGISTRO_ABATE SET PROCEDENCIA_FINAL = NULL, PROCEDENCIA_CLASSFINAL = NULL, "
        "PROCEDENCIA_FINAL_B = NULL, PROCEDENCIA_CLASSFINAL_B = NULL WHERE ID_REGISTRO_ABATE = 50");
    run("UPDATE MIRVO_PEC.REGISTRO_ABATE SET PROCEDENCIA_CLASSFINAL = NULL WHERE ID_REGISTRO_ABATE = 51");
    registro(52, kMi);

    // The backfill statements run in the order destinoFinalBackfill returns them.
    for (const QString& sql : db::schema::parts::destinoFinalBackfill())
        run(sql);
    // Record 50 gets the EU, with side B downgraded to China by its CONT row.
    EXPECT_EQ(destinos(50), (Destinos{kUe, kUe, kUe, kCn}));
    // Record 51 takes its classified destination from the line's 3.
    EXPECT_EQ(destinos(51), (Destinos{kMi, kMi, {}, {}}));
    // Unclassified record 52 keeps only what the line set.
    EXPECT_EQ(destinos(52), (Destinos{{}, kMi, {}, {}})) << "not classified";
}

MIRVO_INSTANTIATE_FOR_ENGINES(FinalDestination);

} // namespace
