/*
 * Drives the station's label engine: configures it from the parameters, the port lists and the
 * slaughter date, checks the configured layout before each print, and runs the print after a save,
 * the last-label and second-copy commands, blank labels and a preview. The print commands read the
 * layout, quantity, ports and pieces that ConfiguraImpressaoEtiquetas left in the shared engine,
 * and all of them go through imprime, which turns an engine Error into a message. Blank labels use
 * a separate EtiquetaBranco built over the same connection and ports. BytesUltimaEtiqueta copies
 * the engine's configuration into a second engine that writes to scratch files.
 */
#include "station/core/EtiquetasEstacao.h"

#include "database/Errors.h"
#include "database/TransactionGuard.h"
#include "host/OperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "labels/ImprimeEtqClass.h"
#include "station/core/ClassificacaoFinalSql.h"
#include "station/core/NucleoEstacao.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>

namespace mirvo::station {

namespace {

// The IN-list key under which CarregarGRF stores the layout; the key is cleared before each
// insert, so the list holds only the current layout.
constexpr qint32 kChaveLayoutsGrf = 99;

// Shortest round-trip digits in fixed notation, so a layout stored as 15.0 becomes "15" both in
// the messages and as the lookup key.
QString textoNumero(const QVariant& valor)
{
    return QString::number(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QString layoutNaoInformado()
{
    return QStringLiteral("É necessário informar o layout e quantidade de etiquetas") + QLatin1Char('\r') +
           QStringLiteral(" a ser impressa no programa \"Parâmetros Compra de Gado\" !");
}

} // namespace

// The blank-label printer gets the connection, the port map and the field query text at
// construction; the pause callback is moved in, since the parameter is owned by value.
EtiquetasEstacao::EtiquetasEstacao(NucleoEstacao& nucleo, labels::TImprimeEtqClass& engine,
                                   const labels::PrinterPortMap& portas, DialogosEtiquetas& dialogos,
                                   labels::EtiquetaBranco::Pause pausaBranco)
    : nucleo_(nucleo), engine_(engine), portas_(portas), dialogos_(dialogos),
      branco_(nucleo.conexao(), portas, sql::Q_Campos().texto, std::move(pausaBranco))
{
}

void EtiquetasEstacao::setProgresso(labels::ProgressGauge* gauge, labels::ProgressCaption* caption)
{
    gauge_ = gauge;
    caption_ = caption;
}

void EtiquetasEstacao::ConfiguraImpressaoEtiquetas(const PortasEstacao& portas, const QDate& dataAbate)
{
    const ParametrosEstacao& parametros = nucleo_.parametros;
    engine_.setExecLayoutImpressaoDataUtilizacao(true);
    engine_.setExecRegistraImpressao(true);
    engine_.setIDLayout(parametros.layoutEtiqueta().toInt());
    engine_.setDataAbate(dataAbate);
    engine_.setQtdeEtiqueta(parametros.quantidadeEtiquetas());
    engine_.Config()[0] = {portas.porta1, QString()};
    engine_.Config()[1] = {portas.porta2, QString()};
    // Simultaneous printing needs both the parameter and a second port: with the parameter on but
    // porta2 empty, port 1 alone takes pieces "1,2,3".
    const bool simultanea = parametros.etiquetasSimultaneas() && !portas.porta2.isEmpty();
    engine_.setImpressaoSimultanea(simultanea);
    if (simultanea) {
        engine_.Config()[0].Pecas = parametros.pecasImpressora(1);
        engine_.Config()[1].Pecas = parametros.pecasImpressora(2);
    } else {
        engine_.Config()[0].Pecas = QStringLiteral("1,2,3");
    }
}

bool EtiquetasEstacao::ValidaLayoutEtiqueta()
{
    const QVariant layout = nucleo_.parametros.layoutEtiqueta();
    if (layout.isNull()) {
        nucleo_.ExibeMensagem(layoutNaoInformado(), 18);
        return false;
    }
    // Only checked once a layout is known; an inactive layout 15 is reported as "O Layout (15)
    // ...".
    if (nucleo_.parametros.inteiro(QStringLiteral("LAYOUT_ATIVO")) == 0) {
        nucleo_.ExibeMensagem(QStringLiteral("O Layout (") + textoNumero(layout) +
                                  QStringLiteral(") parametrizado nos Parâmetros de Compra Gado, encontra-se "
                                                 "\"Inativo\"!"),
                              10);
        return false;
    }
    return true;
}

bool EtiquetasEstacao::ImprimeAposGravacaoPrevisto() const
{
    const ParametrosEstacao& parametros = nucleo_.parametros;
    // For example, MODO_CLASSIFICACAO_FINAL 0 with LOCAL_IMP_ETQ_RASTREABILIDADE 1 gives false,
    // while 0 and 0 gives true, as long as vErro is clear.
    return !nucleo_.estado.vErro &&
           (parametros.inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")) != 0 ||
            parametros.inteiro(QStringLiteral("LOCAL_IMP_ETQ_RASTREABILIDADE")) == 0);
}

void EtiquetasEstacao::imprime(const QString& cracha, bool ultima, int segundaVia, const QString& porta,
                               const QString& banda)
{
    // Only Error is caught; any other exception leaves the caller.
    try {
        engine_.imprimirEtiquetas(gauge_, caption_, cracha, ultima, segundaVia, porta, banda);
    } catch (const Error& e) {
        nucleo_.ExibeMensagem(e.message(), 12);
    }
}

bool EtiquetasEstacao::ImprimeGravacao(const EtiquetaGravada& etiqueta)
{
    // Skipping the print counts as success; only the layout check makes the save's print step
    // answer false.
    if (!ImprimeAposGravacaoPrevisto())
        return true;
    if (!ValidaLayoutEtiqueta())
        return false;
    // The day shown may have changed since the engine was configured; a reused badge of another day must
    // not print that day's carcass.
    engine_.setDataAbate(etiqueta.dataAbate);
    imprime(etiqueta.cracha, false, 0, QString(), etiqueta.banda);
    return true;
}

void EtiquetasEstacao::UltimaEtiqueta()
{
    QString porta;
    if (engine_.ImpressaoSimultanea()) {
        const std::optional<QString> escolha =
            dialogos_.escolhePortaUltimaEtiqueta({engine_.Config()[0].Porta, engine_.Config()[1].Porta});
        // Cancelling the port choice ends the command before the layout check, so no message is
        // shown.
        if (!escolha)
            return;
        porta = *escolha;
    }
    if (!ValidaLayoutEtiqueta())
        return;
    imprime(nucleo_.estado.vCracha, true, 1, porta, nucleo_.estado.vBandaCracha);
}

void EtiquetasEstacao::SegundaViaClick(const PortasEstacao& portas, const QDate& dataAbate)
{
    ConfiguraImpressaoEtiquetas(portas, dataAbate);
    PedidoSegundaVia pedido;
    pedido.dataAbate = dataAbate;
    if (engine_.ImpressaoSimultanea())
        pedido.portas = QStringList{engine_.Config()[0].Porta, engine_.Config()[1].Porta};
    // The dialog calls SegundaVia for each badge it requests; the boolean tells it whether the
    // layout check let the copy print.
    dialogos_.segundaVia(pedido, [this](const QString& cracha, const QString& porta, const QString& banda) {
        return SegundaVia(cracha, porta, banda);
    });
}

bool EtiquetasEstacao::SegundaVia(const QString& pCodigo_Barra, const QString& pPorta, const QString& pBanda)
{
    if (!ValidaLayoutEtiqueta())
        return false;
    imprime(pCodigo_Barra, false, 1, pPorta, pBanda);
    return true;
}

void EtiquetasEstacao::EtiquetaBrancoClick(const PortasEstacao& portas)
{
    const bool simultanea = nucleo_.parametros.etiquetasSimultaneas();
    PedidoEtiquetaBranco pedido;
    pedido.layout = nucleo_.parametros.layoutEtiqueta().toDouble();
    pedido.descricao = host::PesquisaCampo(nucleo_.conexao(), QStringLiteral("MIRVO_VEN.LAYOUT_EXP"),
                                           QStringLiteral("DESCRICAO"), QStringLiteral("ID_LAYOUT_EXP"),
                                           textoNumero(pedido.layout), QStringLiteral("ATIVO = 1"))
                           .toString();
    if (simultanea) {
        if (portas.porta1Selecionada)
            pedido.portas << portas.porta1;
        if (portas.porta2Selecionada)
            pedido.portas << portas.porta2;
    }
    const EscolhaEtiquetaBranco escolha = dialogos_.escolheEtiquetaBranco(pedido);
    // porta_ is set even when the dialog is cancelled; without simultaneous printing it is port 1,
    // whatever the dialog returned.
    porta_ = simultanea ? escolha.porta : portas.porta1;
    if (!escolha.confirmado)
        return;
    // A cancel or a zero layout leaves layout_impressao_ at its previous value.
    if (escolha.layout == 0) {
        nucleo_.ExibeMensagem(QStringLiteral("É necessário informar o layout!"), 18);
        return;
    }
    layout_impressao_ = escolha.layout;
    ImprimeEtiquetaBranco(escolha.copias);
}

void EtiquetasEstacao::ImprimeEtiquetaBranco(int copiasDialogo)
{
    if (layout_impressao_ == 0) {
        nucleo_.ExibeMensagem(layoutNaoInformado(), 18);
        return;
    }
    try {
        // A dialog count of 0 prints one copy.
        branco_.imprime(layout_impressao_, copiasDialogo == 0 ? 1 : copiasDialogo, porta_, gauge_, caption_);
    } catch (const Error& e) {
        nucleo_.operador.showMessage(host::MessageKind::Error, e.message());
    }
}

void EtiquetasEstacao::CarregarGRF()
{
    // Clearing first keeps only the current layout under the key when the GRF window reads it.
    host::LimpaClausulaIn(nucleo_.conexao(), kChaveLayoutsGrf);
    host::InsereClausulaIn(nucleo_.conexao(), kChaveLayoutsGrf,
                           nucleo_.parametros.layoutEtiqueta().toDouble());
    dialogos_.carregaGrf();
}

std::vector<std::pair<QString, QByteArray>> EtiquetasEstacao::BytesUltimaEtiqueta()
{
    const QString cracha = nucleo_.estado.vCracha.trimmed();
    if (cracha.isEmpty())
        return {};
    // The directory and its files are removed when pasta leaves scope, which happens only after
    // the bytes have been read.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Error(
            QStringLiteral("Não foi possível preparar a prévia das etiquetas: %1").arg(pasta.errorString()));
    labels::PrinterPortMap mapa = portas_;
    std::vector<std::pair<QString, QString>> arquivos;
    // Each distinct non-empty port of the engine's configuration is redirected, in a copy of the
    // port map, to its own file named by order (porta0.prn, porta1.prn). A port named by both
    // entries gets one file.
    for (const labels::TLayoutEtq& destino : engine_.Config()) {
        const bool repetida = std::any_of(arquivos.begin(), arquivos.end(),
                                          [&destino](const auto& a) { return a.first == destino.Porta; });
        if (destino.Porta.isEmpty() || repetida)
            continue;
        const QString arquivo = pasta.filePath(QStringLiteral("porta%1.prn").arg(arquivos.size()));
        mapa.setPort(destino.Porta, arquivo);
        arquivos.emplace_back(destino.Porta, arquivo);
    }
    // The preview engine's pause callback does nothing.
    labels::TImprimeEtqClass previa(nucleo_.conexao(), mapa, [](std::chrono::milliseconds) {});
    previa.setIDLayout(engine_.IDLayout());
    previa.setDataAbate(engine_.DataAbate());
    previa.setQtdeEtiqueta(1);
    previa.Config() = engine_.Config();
    previa.setImpressaoSimultanea(engine_.ImpressaoSimultanea());
    // Neither the print record nor the layout's use date is written; the rollback below also drops
    // whatever else the engine writes.
    previa.setExecRegistraImpressao(false);
    previa.setExecLayoutImpressaoDataUtilizacao(false);
    {
        // Whatever the engine would mark is undone: a preview prints nothing.
        db::TransactionGuard nadaFica(nucleo_.conexao());
        previa.imprimirEtiquetas(nullptr, nullptr, cracha, false, 0, QString(), nucleo_.estado.vBandaCracha);
        nadaFica.rollback();
    }
    std::vector<std::pair<QString, QByteArray>> bytes;
    for (const auto& [porta, arquivo] : arquivos) {
        QFile f(arquivo);
        // A port whose file cannot be opened is left out of the result instead of raising.
        if (f.open(QIODevice::ReadOnly))
            bytes.emplace_back(porta, f.readAll());
    }
    return bytes;
}

} // namespace mirvo::station
