#pragma once

#include "integration/RelatoriosPendentes.h"
#include "station/core/ColaboradoresGravacao.h"
#include "station/core/IdentificacaoCarcaca.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace mirvo::station {

class NucleoEstacao;

// The station's settings of the services, from the module's settings file (group "Rastreabilidade").
struct ConfiguracaoServicos
{
    int limiteClassificacaoMs = 3000; // connect and read limit of the grading query, all attempts together
    int limitePendentes = 20;         // pending reports above which the status line turns red
    int esperaInicialMs = 2000;       // back-off of the sender after the service failed, doubling
    int esperaMaximaMs = 120000;

    static ConfiguracaoServicos le();
};

// The traceability reports of a save. They are written to the workstation's pending reports with the save,
// in its transaction, and the sender delivers them off the window's thread once the save has committed.
class EnvioRastreabilidade final : public RelatoriosGravacao
{
public:
    // `avisa` is told how many reports were queued (it wakes the sender).
    explicit EnvioRastreabilidade(NucleoEstacao& nucleo, std::function<void(int)> avisa = {});

    // After the commit of a save of band `banda` of a record: the classification of side 1 (and side 2
    // for "B" and "AB") and, at DIF terminals of weigh-first plants, the rescued weight. Nothing without
    // a "VANDORIX" integration row. Returns how many reports were queued.
    int EntregaGravacao(const QString& banda, const QVariant& idRegistroAbate, const QVariant& idLoteAbate);

    // The same inside the save's transaction, the sender told only after the commit.
    int IncluiGravacao(const QString& banda, const QVariant& registro, const QVariant& lote) override;
    void AvisaGravacao(int quantos) override;

    // The reports as they will be sent (payload, label, kind).
    std::vector<integration::RelatorioPendente>
    EnviaClassificacaoRastreabilidade(const QString& banda, const QVariant& idRegistroAbate,
                                      const QVariant& idLoteAbate);
    std::vector<integration::RelatorioPendente> EnviaPesoResgate(const QVariant& idRegistroAbate,
                                                                 const QVariant& idLoteAbate);
    // Q_TestaMetodo, opened at its first use and kept open.
    bool servicoConfigurado();

private:
    NucleoEstacao& nucleo_;
    std::function<void(int)> avisa_;
};

// The automatic-grading service: asked while a carcass is identified, it chooses the carcass quality.
// Bounded by a time limit; an expired limit counts as an empty answer (the plant's default quality).
class ServicoClassificacaoAutomatica : public ServicoQualidadeAutomatica
{
public:
    ServicoClassificacaoAutomatica(NucleoEstacao& nucleo, int limiteMs);

    // Shows its message and ends with a silent abort when no quality can be chosen.
    void ConsultaQualidadeAutomatica(const QString& sequencia, int banda, const QDate& dataAbate) override;

private:
    void escolheQualidade(const QString& campo, const QVariant& valor, const QString& naoLocalizada);

    NucleoEstacao& nucleo_;
    int limiteMs_;
};

} // namespace mirvo::station
