// The window's wiring of the service calls: the grading service chooses the quality of an identified
// carcass, and a committed save's reports reach the service off the window's thread while the session line
// counts the pending ones.
#include "LoopbackServices.h"
#include "StationFixture.h"

#include "station/core/ServicosRastreabilidade.h"
#include "ui/DBLookupComboBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using mirvo::test::el;
using mirvo::test::LoopbackServices;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

// Points the station at loopback grading and traceability services, and at a settings file with
// short delivery waits and a pending limit of one.
class StationServices : public testing::Test
{
protected:
    StationServices()
    {
        // The settings file lives in a temporary directory and is named through
        // MIRVO_SETTINGS_FILE. The destructor removes the variable so the next test does not
        // inherit it.
        QFile ini(settings_.filePath(QStringLiteral("classificacao-final.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // LimitePendentes=1 is the limit that the second test goes past with two pending reports.
        ini.write("[Rastreabilidade]\nEsperaInicialMs=50\nEsperaMaximaMs=200\nLimitePendentes=1\n"
                  "LimiteClassificacaoMs=800\n");
        ini.close();
        qputenv("MIRVO_SETTINGS_FILE", ini.fileName().toUtf8());
        f.options.traceabilityPort = services.traceabilityPort();
        f.options.gradingPort = services.gradingPort();
    }
    ~StationServices() override { qunsetenv("MIRVO_SETTINGS_FILE"); }

    QLabel* pendentes() { return el<QLabel>(f.window(), "lblRelatoriosPendentes"); }
    // Runs the window's events until the condition holds or two seconds pass.
    template <typename C> bool ate(C condicao)
    {
        // Makes at most 400 waits of 5 ms, about two seconds in all. The condition is checked once
        // more at the end, so the result reflects the last state.
        for (int i = 0; i < 400 && !condicao(); ++i)
            QTest::qWait(5);
        return condicao();
    }

    QTemporaryDir settings_;
    LoopbackServices services;
    StationFixture f{TestEngine::SQLite};
};

TEST_F(StationServices, TheGradingServiceChoosesTheQualityOfTheIdentifiedCarcass)
{
    // With automaticQuality 2, the quality of the identified carcass is expected to come from the
    // grading service.
    f.options.automaticQuality = 2;
    f.options.confirmGender = true;
    f.build();
    const QString data = f.clock.date().toString(QStringLiteral("yyyy-MM-dd"));
    // Scripts the grading answer for sides 1 and 2 of sequence "0007", on the fixture's date, with
    // grading 2.
    nlohmann::json grading = nlohmann::json::array();
    for (int lado : {1, 2})
        grading.push_back({{"sequenceNr", "0007"},
                           {"sideNr", lado},
                           {"slaughterDt", data.toStdString()},
                           {"gradingId", 2},
                           {"gradingName", "Gordura mediana"}});
    services.setScript({{"grading", grading}});
    auto& w = f.open();
    auto* cracha = el<QLineEdit>(w, "EditCracha");
    cracha->setText(QStringLiteral("0007"));
    // Processing the typed badge "0007" queries the grading service. The quality lookup is then
    // expected to sit on the lowest carcass quality of grading 2.
    w.ProcessaCrachaDigitado();
    ASSERT_TRUE(w.nucleo().dados.cds_Registro.isActive());
    const QVariant esperada =
        f.scalar(QStringLiteral("SELECT MIN(ID_QUALIDADE_CARCACA) FROM "
                                "MIRVO_PEC.QUALIDADE_CARCACA WHERE ID_CLASSIFICACAO = 2"));
    EXPECT_EQ(el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox3")->KeyValue().toLongLong(),
              esperada.toLongLong());
    bool consultou = false;
    // rfind with position 0 acts as a prefix test: it is true only when the query starts with
    // "sequenceNr=0007&sideNr=".
    for (const auto& r : services.requests())
        consultou = consultou || (r["path"] == "/api/classificacao/sequencial" &&
                                  std::string(r["query"]).rfind("sequenceNr=0007&sideNr=", 0) == 0);
    EXPECT_TRUE(consultou);
    EXPECT_TRUE(f.operador().shown().empty());
}

TEST_F(StationServices, ReportsOfASaveAreCountedWhileTheServiceIsDownAndDrainWhenItReturns)
{
    f.build();
    const QString url =
        f.scalar(QStringLiteral("SELECT URL FROM MIRVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1"))
            .toString();
    // Points integration 1 at a closed local port so that every delivery fails. The URL read just
    // before is kept so it can be restored.
    f.run(QStringLiteral(
              "UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:%1' WHERE ID_INTEGRACAO_API = 1")
              .arg(mirvo::test::closedPort()));
    auto& w = f.open();
    // Takes company 1's lowest unclassified record and its lot, then marks that record classified
    // the way a save would.
    const qlonglong id =
        f.scalar(QStringLiteral("SELECT MIN(ID_REGISTRO_ABATE) FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                "CLASSIFICADO = 0 AND CODIGO_EMPRESA = 1"))
            .toLongLong();
    const qlonglong lote =
        f.scalar(
             QStringLiteral("SELECT ID_LOTE_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = %1")
                 .arg(id))
            .toLongLong();
    f.run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = %1")
              .arg(id));

    // Delivering band "AB" yields two reports, and both stay pending because the service cannot be
    // reached.
    EXPECT_EQ(w.envioRastreabilidade().EntregaGravacao(QStringLiteral("AB"), id, lote), 2);
    EXPECT_EQ(w.relatoriosPendentes(), 2);
    EXPECT_TRUE(pendentes()->isVisible());
    EXPECT_EQ(pendentes()->text(), QStringLiteral("Rastreabilidade: 2 pendente(s)"));
    // Two pending reports against LimitePendentes=1 set the label's alerta property.
    EXPECT_TRUE(pendentes()->property("alerta").toBool()) << "past the limit of one";

    // Once the URL is restored, the pending reports are sent off the window's thread, and ate()
    // runs events until the count reaches zero.
    f.run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = '%1' WHERE ID_INTEGRACAO_API = 1")
              .arg(url));
    ASSERT_TRUE(ate([&] { return w.relatoriosPendentes() == 0; }));
    // The label is refreshed explicitly before the check that it is hidden.
    w.AtualizaPendentes();
    EXPECT_FALSE(pendentes()->isVisible());
    int classificacoes = 0;
    // Adds one for each request on the classification path; both reports are expected to arrive
    // there.
    for (const auto& r : services.requests())
        classificacoes += r["path"] == "/Vandorix/EnviaClassificacaoAbate";
    EXPECT_EQ(classificacoes, 2);
}

} // namespace
