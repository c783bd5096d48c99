// The show step's reads on both engines: the state of a new start, the server's day, and a plant without
// the slaughter sequence type refused with the operator's text.
#include "NucleoPlanta.h"

#include "database/Errors.h"

using mirvo::test::nucleo::kRelogio;
using mirvo::test::nucleo::NucleoTeste;

namespace {

class Exibicao : public NucleoTeste
{
};

TEST_P(Exibicao, StartsOnTheServersDayAndRefusesAPlantWithoutTheSequenceType)
{
    mirvo::station::EstadoEstacao& estado = nucleo().estado;
    estado.vBanda = QStringLiteral("B");
    estado.vEndereco = 5;
    estado.vCodigoBarraUSB = QStringLiteral("XALTU");

    const QDateTime agora = nucleo().IniciaExibicao();
    EXPECT_EQ(agora, kRelogio);
    EXPECT_EQ(estado.vBanda, QStringLiteral("AB"));
    EXPECT_TRUE(estado.vEndereco.isNull());
    EXPECT_TRUE(estado.vCodigoBarraUSB.isEmpty());
    EXPECT_TRUE(nucleo().dados.Q_TestaMetodo.isActive());

    estado.vTipoSequenciaAbate = QVariant();
    nucleo().VerificaConfiguracao(agora);
    EXPECT_TRUE(nucleo().dados.Q_LinhaProducao.isActive());
    EXPECT_FALSE(estado.vTipoSequenciaAbate.isNull());

    executa(QStringLiteral("UPDATE MIRVO.CONFIG_MIRVO SET TIPO_SEQUENCIA_ABATE = NULL"));
    try {
        nucleo().VerificaConfiguracao(agora);
        ADD_FAILURE() << "a plant without the sequence type must be refused";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas "
                                              "configurações globais do sistema"));
    }
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(Exibicao);
