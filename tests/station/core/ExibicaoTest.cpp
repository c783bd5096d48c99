// The show step's reads on both engines: the state of a new start, the server's day, a plant without the
// slaughter sequence type refused with the operator's text, and the workstation's printer ports.
#include "NucleoPlanta.h"

#include "database/Errors.h"

using mirvo::test::nucleo::kRelogio;
using mirvo::test::nucleo::NucleoTeste;

namespace {

// Exibicao adds nothing to NucleoTeste; it gives these show-step tests their own suite name, so
// the engine instantiation at the end of the file can run them on each engine.
class Exibicao : public NucleoTeste
{
};

TEST_P(Exibicao, StartsOnTheServersDayAndRefusesAPlantWithoutTheSequenceType)
{
    // The band, address and USB barcode are first given values a new start must not keep, so the
    // checks below show that IniciaExibicao resets them: the band to "AB", the address to null and
    // the barcode to empty.
    mirvo::station::EstadoEstacao& estado = nucleo().estado;
    estado.vBanda = QStringLiteral("B");
    estado.vEndereco = 5;
    estado.vCodigoBarraUSB = QStringLiteral("XALTU");

    // The start returns the connection's fixed clock, kRelogio, so the day comes from the server
    // and not from the local machine.
    const QDateTime agora = nucleo().IniciaExibicao();
    EXPECT_EQ(agora, kRelogio);
    EXPECT_EQ(estado.vBanda, QStringLiteral("AB"));
    EXPECT_TRUE(estado.vEndereco.isNull());
    EXPECT_TRUE(estado.vCodigoBarraUSB.isEmpty());
    EXPECT_TRUE(nucleo().dados.Q_TestaMetodo.isActive());

    // The sequence type is cleared first, so a non-null value afterwards shows that
    // VerificaConfiguracao read it again from the plant's configuration.
    estado.vTipoSequenciaAbate = QVariant();
    nucleo().VerificaConfiguracao(agora);
    EXPECT_TRUE(nucleo().dados.Q_LinhaProducao.isActive());
    EXPECT_FALSE(estado.vTipoSequenciaAbate.isNull());

    // With the column null in CONFIG_MIRVO, the check must throw mirvo::Error; reaching
    // ADD_FAILURE means it returned normally.
    executa(QStringLiteral("UPDATE MIRVO.CONFIG_MIRVO SET TIPO_SEQUENCIA_ABATE = NULL"));
    try {
        nucleo().VerificaConfiguracao(agora);
        ADD_FAILURE() << "a plant without the sequence type must be refused";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas "
                                              "configurações globais do sistema"));
    }
}

TEST_P(Exibicao, PrinterPortsOfTheWorkstationAskAndStoreAMissingFirstPort)
{
    const QString estacao = nucleo().RetornaEstacao();
    // The shared FROM/WHERE tail for this company and workstation, reused by the reads and by the
    // DELETE below.
    const QString linha =
        QStringLiteral(" FROM MIRVO_PCP.PARAMETRO_BALANCA WHERE CODIGO_EMPRESA = %1 AND ESTACAO = '%2'")
            .arg(nucleo().dados.v_DEFAULT_COMPANY.toString(), estacao);
    // Clearing both the first port and the printer count is what makes AjustaPortasImpressora ask
    // the operator.
    executa(QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = NULL, "
                           "QTDE_IMPRESSORAS_ESTACAO = NULL WHERE CODIGO_EMPRESA = %1 AND ESTACAO = '%2'")
                .arg(nucleo().dados.v_DEFAULT_COMPANY.toString(), estacao));
    // The scripted answer is queued before the call; the one prompt must be the port-choice form,
    // and the answer is stored as the first port with a count of 1.
    operador().choosePortNext(QStringLiteral("LPT2"));
    EXPECT_TRUE(nucleo().AjustaPortasImpressora());
    ASSERT_EQ(operador().shown().size(), 1u);
    // The prompt text is compared exactly, trailing spaces included.
    EXPECT_EQ(operador().shown()[0].text, QStringLiteral("Selecione a porta da Impressora                 "));
    EXPECT_EQ(operador().shown()[0].form, mirvo::host::ScriptedOperatorInteraction::Form::PrinterPortChoice);
    EXPECT_EQ(escalar(QStringLiteral("SELECT PORTA_IMPRESSORA_1") + linha).toString(),
              QStringLiteral("LPT2"));
    EXPECT_EQ(escalar(QStringLiteral("SELECT QTDE_IMPRESSORAS_ESTACAO") + linha).toInt(), 1);

    // Set now: nothing is asked again.
    operador().clear();
    EXPECT_TRUE(nucleo().AjustaPortasImpressora());
    EXPECT_TRUE(operador().shown().empty());

    // A workstation without its row is told so.
    executa(QStringLiteral("DELETE") + linha);
    // Without the workstation's row the call returns false and shows a message with the station's
    // name appended.
    EXPECT_FALSE(nucleo().AjustaPortasImpressora());
    ASSERT_EQ(operador().shown().size(), 1u);
    EXPECT_EQ(operador().shown()[0].text, QStringLiteral("Estação de trabalho não cadastrada. ") + estacao);
    EXPECT_EQ(operador().shown()[0].form, mirvo::host::ScriptedOperatorInteraction::Form::StationMessage);
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(Exibicao);
