/*
 * Builds the fault fixture on top of the save-flow fixture. SemDialogos turns any opened label
 * dialog into a test failure. SetUp creates a fresh port map with two-second timeouts, the label
 * engine and the station label flow, points LPT1 at a file and routes the printer hook through the
 * station. TearDown destroys these before the base fixture.
 */
#include "EstacaoEmFalha.h"

#include "database/Errors.h"

namespace mirvo::test::falhas {

namespace {

// A pause that returns at once, so multiple copies are written back to back.
void semPausa(std::chrono::milliseconds) {}

} // namespace

std::optional<QString> SemDialogos::escolhePortaUltimaEtiqueta(const QStringList&)
{
    ADD_FAILURE() << "the port chooser was opened";
    return std::nullopt;
}

station::EscolhaEtiquetaBranco SemDialogos::escolheEtiquetaBranco(const station::PedidoEtiquetaBranco&)
{
    ADD_FAILURE() << "the blank label dialog was opened";
    return {};
}

void SemDialogos::segundaVia(const station::PedidoSegundaVia&, const station::ImprimeSegundaVia&)
{
    ADD_FAILURE() << "the second copy dialog was opened";
}

void SemDialogos::carregaGrf()
{
    ADD_FAILURE() << "the GRF window was opened";
}

void EstacaoEmFalha::SetUp()
{
    GravacaoTeste::SetUp();
    // A skipped base fixture has no database to build on.
    if (IsSkipped())
        return;
    ASSERT_TRUE(pasta_.isValid());
    portas_ = labels::PrinterPortMap();
    portas_.setDeviceTimeoutMs(2000);
    portas_.setNetworkTimeoutMs(2000);
    // The engine is created before etiquetas_, which holds a reference to it; TearDown resets them
    // in the opposite order.
    engine_ = std::make_unique<labels::TImprimeEtqClass>(conexao(), portas_, semPausa);
    etiquetas_ =
        std::make_unique<station::EtiquetasEstacao>(nucleo(), *engine_, portas_, dialogos_, semPausa);
    apontaLpt1(arquivo(QStringLiteral("LPT1.prn")));
    impressora = [this](const station::EtiquetaGravada& etiqueta) {
        return etiquetas_->ImprimeGravacao(etiqueta);
    };
}

void EstacaoEmFalha::TearDown()
{
    etiquetas_.reset();
    engine_.reset();
    GravacaoTeste::TearDown();
}

void EstacaoEmFalha::apontaLpt1(const QString& alvo, int copias)
{
    portas_.setPort(QStringLiteral("LPT1"), alvo);
    executa(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET QUANTIDADE_ETIQUETAS = %1").arg(copias));
    // The parameters are reloaded so that the next configuration call sees the new
    // QUANTIDADE_ETIQUETAS.
    nucleo().CarregaParametros();
    etiquetas_->ConfiguraImpressaoEtiquetas(
        station::PortasEstacao{QStringLiteral("LPT1"), QString(), true, false}, visao().data);
}

QString EstacaoEmFalha::impressao(int sequencia)
{
    // COALESCE turns NULL into 0, so a record never printed reads "IMPRIMIU=0;SEGUNDA_VIA=0".
    return QStringLiteral("IMPRIMIU=%1;SEGUNDA_VIA=%2")
        .arg(coluna(sequencia, QStringLiteral("COALESCE(IMPRIMIU, 0)")).toInt())
        .arg(coluna(sequencia, QStringLiteral("COALESCE(SEGUNDA_VIA, 0)")).toInt());
}

} // namespace mirvo::test::falhas
