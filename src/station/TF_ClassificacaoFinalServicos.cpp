/*
 * Creates and tears down the window's traceability services. IniciaServicos builds a
 * ServicosJanela, once, from the configuration read at that moment. It holds the sender, the
 * hand-over object whose callback wakes the sender and refreshes the count, and the automatic
 * grading service handed to identificacao_. It also adds a pending-count label to the session
 * line, refreshed by a one-second timer. EncerraServicos undoes this. While no services exist, the
 * other methods do nothing or return 0, except envioRastreabilidade, which throws.
 */
#include "integration/EnviadorRastreabilidade.h"
#include "station/TF_ClassificacaoFinal.h"
#include "station/core/ServicosRastreabilidade.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace mirvo::station {

// The window's service objects: the hand-over, its sender, the grading query and the pending count.
struct ServicosJanela
{
    ConfiguracaoServicos configuracao;
    std::unique_ptr<integration::EnviadorRastreabilidade> enviador;
    std::unique_ptr<EnvioRastreabilidade> envio;
    std::unique_ptr<ServicoClassificacaoAutomatica> qualidade;
    QLabel* lblPendentes = nullptr;
    QTimer* TimerPendentes = nullptr;
};

void TF_ClassificacaoFinal::IniciaServicos()
{
    // A second call keeps the services already running.
    if (servicos_)
        return;
    auto servicos = std::make_shared<ServicosJanela>();
    servicos->configuracao = ConfiguracaoServicos::le();
    const ConfiguracaoServicos& c = servicos->configuracao;
    servicos->enviador =
        std::make_unique<integration::EnviadorRastreabilidade>(integration::EnviadorRastreabilidade::Opcoes{
            dados_.DBXConnection.settings(), nucleo_->RetornaEstacao(),
            std::chrono::milliseconds(c.esperaInicialMs), std::chrono::milliseconds(c.esperaMaximaMs)});
    // The callback captures the raw sender pointer, which points into the struct that owns it.
    integration::EnviadorRastreabilidade* enviador = servicos->enviador.get();
    servicos->envio = std::make_unique<EnvioRastreabilidade>(*nucleo_, [this, enviador](int quantos) {
        enviador->acorda(quantos);
        AtualizaPendentes();
    });
    servicos->qualidade = std::make_unique<ServicoClassificacaoAutomatica>(*nucleo_, c.limiteClassificacaoMs);
    identificacao_.setServicoQualidade(servicos->qualidade.get());

    servicos->lblPendentes = new QLabel(ui_.pnlSessao);
    servicos->lblPendentes->setObjectName(QStringLiteral("lblRelatoriosPendentes"));
    // The label goes before the line's last item. It is left unplaced when the session layout is
    // not a QHBoxLayout.
    if (auto* linha = qobject_cast<QHBoxLayout*>(ui_.pnlSessao->layout()))
        linha->insertWidget(linha->count() - 1, servicos->lblPendentes);
    servicos->TimerPendentes = new QTimer(this);
    servicos->TimerPendentes->setObjectName(QStringLiteral("TimerPendentes"));
    servicos->TimerPendentes->setInterval(1000);
    connect(servicos->TimerPendentes, &QTimer::timeout, this, &TF_ClassificacaoFinal::AtualizaPendentes);
    // servicos_ is set before the timer starts and before the first refresh, because
    // AtualizaPendentes returns early while it is empty.
    servicos_ = std::move(servicos);
    servicos_->TimerPendentes->start();
    AtualizaPendentes();
}

void TF_ClassificacaoFinal::EncerraServicos()
{
    if (!servicos_)
        return;
    // identificacao_ is detached before reset() destroys the grading service it points to.
    identificacao_.setServicoQualidade(nullptr);
    // The timer and label are parented to widgets, not to the struct, so they are deleted here to
    // leave with the services.
    delete servicos_->TimerPendentes;
    delete servicos_->lblPendentes;
    servicos_.reset(); // the sender finishes the report it is sending
}

EnvioRastreabilidade& TF_ClassificacaoFinal::envioRastreabilidade()
{
    if (!servicos_)
        throw Error(QStringLiteral("Serviços da estação não iniciados."));
    return *servicos_->envio;
}

void TF_ClassificacaoFinal::AcordaEnviador(int quantos)
{
    if (servicos_)
        servicos_->enviador->acorda(quantos);
}

int TF_ClassificacaoFinal::relatoriosPendentes() const
{
    return servicos_ ? servicos_->enviador->pendentes() : 0;
}

// The session line shows the reports the service still owes, in red past the plant's limit.
void TF_ClassificacaoFinal::AtualizaPendentes()
{
    if (!servicos_)
        return;
    const int pendentes = servicos_->enviador->pendentes();
    QLabel* rotulo = servicos_->lblPendentes;
    rotulo->setVisible(pendentes > 0);
    rotulo->setText(QStringLiteral("Rastreabilidade: %1 pendente(s)").arg(pendentes));
    // Only a count above the limit turns red: with a limit of 10, 11 pending is red and 10 is
    // plain.
    const bool alerta = pendentes > servicos_->configuracao.limitePendentes;
    rotulo->setStyleSheet(alerta ? QStringLiteral("color: red; font-weight: bold;") : QString());
    rotulo->setProperty("alerta", alerta);
}

} // namespace mirvo::station
