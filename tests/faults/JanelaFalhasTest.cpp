// Faults the window lives through: the reader unplugged and plugged back, and the traceability service
// down, slow or answering garbage while carcasses are saved. The reader "COM7" is a pseudo-terminal, the
// printer "LPT1" a file, the services the loopback fakes.
#include "LoopbackServices.h"
#include "StationFixture.h"

#include "host/ComPort.h"
#include "host/HostTestSupport.h"
#include "support/PseudoTerminal.h"
#include "ui/ComLed.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using mirvo::test::el;
using mirvo::test::EnvironmentGuard;
using mirvo::test::LoopbackServices;
using mirvo::test::PseudoTerminal;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

// Opens the real window on SQLite. It maps COM7 to a pseudo-terminal and LPT1 to a file through
// ini files in a temporary directory, and writes a settings file with short traceability waits.
// Environment guards point the program at these files.
class JanelaEmFalha : public testing::Test
{
protected:
    JanelaEmFalha()
    {
        // device_ is constructed in place before the constructor body runs, so its slave path is
        // already available.
        mapeiaLeitor(device_->slavePath());
        const QString impressoras = dir_.filePath(QStringLiteral("portas-impressora.ini"));
        {
            QSettings settings(impressoras, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Ports/LPT1"), dir_.filePath(QStringLiteral("lpt1.txt")));
        }
        QFile ini(dir_.filePath(QStringLiteral("classificacao-final.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Rastreabilidade]\nEsperaInicialMs=50\nEsperaMaximaMs=200\nLimitePendentes=5\n");
        ini.close();
        // The guards are emplaced only after the files exist. Being declared before f_, they
        // outlive the station, which is destroyed first.
        serial_.emplace("MIRVO_SERIAL_PORTS", dir_.filePath(QStringLiteral("portas-seriais.ini")));
        impressoras_.emplace("MIRVO_PRINTER_PORTS", impressoras);
        ajustes_.emplace("MIRVO_SETTINGS_FILE", ini.fileName());
        // The fixed clock matches the day digits that cracha() puts into every badge.
        f_.clock = QDateTime(QDate(2025, 12, 5), QTime(10, 30));
        f_.options.readerType = QStringLiteral("S");
        f_.options.readerPort = QStringLiteral("COM7");
        f_.options.printerPort1 = QStringLiteral("LPT1");
        f_.options.askLoginForManualEntry = false;
        f_.options.confirmGender = false;
        f_.options.traceabilityPort = servicos_.traceabilityPort();
        f_.options.gradingPort = servicos_.gradingPort();
    }

    // Rewrites the COM7 entry. A reconnect must call this again after the device node changes.
    void mapeiaLeitor(const QString& caminho)
    {
        QSettings settings(dir_.filePath(QStringLiteral("portas-seriais.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Ports/COM7"), caminho);
    }
    mirvo::station::TF_ClassificacaoFinal& abre()
    {
        f_.build();
        auto& w = f_.open();
        // The posting rules are not installed on this plant: a stand-in marks the band classified.
        mirvo::db::CachedDataSet& registro = w.nucleo().dados.cds_Registro;
        if (!registro.beforePost)
            registro.beforePost = [&w](mirvo::db::CachedDataSet& r) {
                r.setValue(QStringLiteral("CLASSIFICADO"), 1);
            };
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    QVariant coluna(int sequencia, const char* nome)
    {
        return f_.scalar(
            QStringLiteral("SELECT %1 FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND "
                           "SEQUENCIA_ABATE = %2")
                .arg(QLatin1String(nome))
                .arg(sequencia));
    }
    // For example, cracha(16) gives "0016" followed by the fixed day-and-band suffix,
    // "001605122025A".
    static QString cracha(int sequencia)
    {
        return QStringLiteral("%1").arg(sequencia, 4, 10, QLatin1Char('0')) + QStringLiteral("05122025A");
    }
    bool lampada(mirvo::station::TF_ClassificacaoFinal& w)
    {
        return el<mirvo::ui::TComLed>(w, "ComLed1")->lit();
    }
    // An empty string means the operator was shown nothing.
    QString mensagens() { return f_.operador().texts().join(QLatin1Char('|')); }

    QTemporaryDir dir_;
    std::optional<PseudoTerminal> device_{std::in_place};
    LoopbackServices servicos_;
    std::optional<EnvironmentGuard> serial_;
    std::optional<EnvironmentGuard> impressoras_;
    std::optional<EnvironmentGuard> ajustes_;
    StationFixture f_{TestEngine::SQLite};
};

TEST_F(JanelaEmFalha, ReaderUnpluggedTheStationGoesOnByKeyboardAndTheSetupButtonReconnects)
{
    auto& w = abre();
    auto* porta = el<mirvo::host::TComPort>(w, "ComPortLeitor");
    ASSERT_TRUE(lampada(w));

    // The hang-up must turn the LED off within three seconds, with no message to the operator.
    device_->hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lampada(w); }, 3000));
    EXPECT_FALSE(porta->isOpen());
    EXPECT_EQ(el<mirvo::ui::TComLed>(w, "ComLed1")->toolTip(), QStringLiteral("Leitor Desativado"));
    EXPECT_EQ(mensagens(), QString());

    // By keyboard: the manual switch, the badge typed and Enter.
    auto* manual = el<QCheckBox>(w, "CheckBoxManual");
    // The manual switch is what makes EditCracha writable; the read-only check after it relies on
    // this.
    manual->click();
    auto* campo = el<QLineEdit>(w, "EditCracha");
    ASSERT_FALSE(campo->isReadOnly());
    campo->setFocus();
    QTest::keyClicks(campo, cracha(16));
    QTest::keyClick(campo, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return coluna(16, "CLASSIFICADO").toInt() == 1; }, 3000))
        << mensagens().toStdString();
    EXPECT_EQ(coluna(16, "IMPRIMIU").toInt(), 1);
    EXPECT_EQ(mensagens(), QString());

    // The reader is plugged back (a new device node); the setup button opens it again. The save switched
    // manual entry off.
    EXPECT_FALSE(manual->isChecked());
    // Reset, then emplace, creates a new pseudo-terminal with a different slave path. That path is
    // mapped to COM7 before the button is pressed.
    device_.reset();
    device_.emplace();
    mapeiaLeitor(device_->slavePath());
    mirvo::station::ConfiguracaoPortaLeitor escolhida;
    escolhida.porta = porta->port();
    // The queued choice is the port the window already uses, so the B_Porta click reopens the same
    // COM7 on the new node.
    f_.interacao().portas.push_back(escolhida);
    auto* botao = el<QPushButton>(w, "B_Porta");
    ASSERT_TRUE(botao->isEnabled());
    botao->click();
    EXPECT_TRUE(porta->isOpen());
    EXPECT_TRUE(lampada(w));
    EXPECT_EQ(el<mirvo::ui::TComLed>(w, "ComLed1")->toolTip(), QStringLiteral("Leitor Ativado"));
    // The carriage return ends the badge, just as the reader would send it.
    device_->send(cracha(17).toLatin1() + '\r');
    ASSERT_TRUE(QTest::qWaitFor([&] { return coluna(17, "CLASSIFICADO").toInt() == 1; }, 3000))
        << mensagens().toStdString();
    EXPECT_EQ(mensagens(), QString());
}

// A service fault and the saves it spans.
struct FalhaServico
{
    const char* nome;
    nlohmann::json comportamento; // of the classification resource; null: the service address refuses
    bool pendente;                // the reports wait for the service (else the answer counts as taken)
};

TEST_F(JanelaEmFalha, ServiceDownSlowOrAnsweringGarbageDelaysNoSaveAndItsReportsGoOnceWhenItIsBack)
{
    auto& w = abre();
    const QString url =
        f_.scalar(QStringLiteral("SELECT URL FROM MIRVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1"))
            .toString();
    auto* pendentes = el<QLabel>(w, "lblRelatoriosPendentes");
    // Each comparison adds 1 or 0, counting every request made to the classification resource so
    // far.
    auto enviadas = [this] {
        int n = 0;
        for (const auto& r : servicos_.requests())
            n += r["path"] == "/Vandorix/EnviaClassificacaoAbate";
        return n;
    };
    const std::vector<FalhaServico> falhas{
        {"down", nullptr, true},
        {"slow past the client's limit", {{"mode", "slow"}, {"delay_ms", 4000}}, true},
        {"error page", {{"mode", "status"}, {"status", 502}, {"body", "<html>Bad Gateway"}}, true},
        // A 200 whose body is not JSON: the service took the report; the answer is only logged.
        {"garbage with 200", {{"mode", "garbage"}}, false},
    };
    // Each fault takes two sequences: 20–21, 22–23, 24–25 and 26–27.
    int sequencia = 20;
    for (const FalhaServico& falha : falhas) {
        SCOPED_TRACE(falha.nome);
        // A null behaviour points the service URL at a closed local port, so connections are
        // refused. Any other behaviour is installed on the loopback resource.
        if (falha.comportamento.is_null())
            f_.run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:%1' WHERE "
                                  "ID_INTEGRACAO_API = 1")
                       .arg(mirvo::test::closedPort()));
        else
            servicos_.setResource("EnviaClassificacaoAbate", falha.comportamento);
        // The request count before this fault, used as the baseline for the counts below.
        const int antes = enviadas();

        // Two carcasses saved while the service fails: each save is over long before any answer.
        for (int i = 0; i < 2; ++i, ++sequencia) {
            QElapsedTimer relogio;
            relogio.start();
            device_->send(cracha(sequencia).toLatin1() + '\r');
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return coluna(sequencia, "CLASSIFICADO").toInt() == 1; }, 3000));
            // The slow mode delays answers by 4000 ms, so finishing under 1000 ms shows the save
            // never waits on the service.
            EXPECT_LT(relogio.elapsed(), 1000);
            EXPECT_EQ(coluna(sequencia, "IMPRIMIU").toInt(), 1);
        }
        if (falha.pendente) {
            // The 300 ms wait and the refresh give the failed attempts time to settle before the
            // pending count is read.
            QTest::qWait(300);
            w.AtualizaPendentes();
            EXPECT_EQ(w.relatoriosPendentes(), 2);
            EXPECT_TRUE(pendentes->isVisible());
            EXPECT_EQ(pendentes->text(), QStringLiteral("Rastreabilidade: 2 pendente(s)"));
        } else {
            // In the garbage case a 200 response counts as taken: nothing stays owed, and exactly
            // two requests were sent.
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.relatoriosPendentes() == 0; }, 3000));
            EXPECT_EQ(enviadas() - antes, 2);
        }
        EXPECT_EQ(mensagens(), QString());

        // Back: the reports still owed go, each once.
        f_.run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = '%1' WHERE ID_INTEGRACAO_API = 1")
                   .arg(url));
        // The resource goes back to an empty behaviour object once the original URL is restored.
        servicos_.setResource("EnviaClassificacaoAbate", nlohmann::json::object());
        // Requests made during the fault, such as failed attempts, are subtracted so that only the
        // sends after recovery are counted.
        const int duranteFalha = enviadas() - antes;
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.relatoriosPendentes() == 0; }, 8000));
        QTest::qWait(300);
        w.AtualizaPendentes();
        EXPECT_FALSE(pendentes->isVisible());
        // Pending faults owe two reports, sent once each. The garbage case owes nothing, so
        // nothing further is sent.
        EXPECT_EQ(enviadas() - antes - duranteFalha, falha.pendente ? 2 : 0)
            << "during the fault: " << duranteFalha;
    }
}

} // namespace
