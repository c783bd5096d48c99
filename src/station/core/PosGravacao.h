#pragma once

#include "database/CachedDataSet.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

namespace mirvo::station {

class NucleoEstacao;

// What the post-save handlers read from the window and ask it to do.
class VisaoPosGravacao
{
public:
    virtual ~VisaoPosGravacao() = default;
    virtual bool escolhaEnderecoVisivel() const = 0; // the address chooser (after F11)
    virtual bool enderecoVisivel() const = 0;        // the address display
    virtual bool painelOcorrencias() const = 0;
    virtual bool impressaoAutomaticaManual() const = 0; // automatic printing and manual entry both ticked
    // The address chooser and display show the current row of the address list.
    virtual void exibeEndereco() = 0;
    virtual void focaEscolhaEndereco() = 0;
    virtual void focaCracha(bool limpa) = 0;
    virtual void exibePainelLotes(bool visivel) = 0;
};

// The handlers of cds_Registro that finish a save inside its transaction: after the post the record is
// applied and the chamber's destination checked; after each apply the chamber display, the quality
// occurrences and the classified lists follow; a record the database refuses is reported.
class PosGravacao
{
public:
    PosGravacao(NucleoEstacao& nucleo, VisaoPosGravacao& visao);
    ~PosGravacao();
    PosGravacao(const PosGravacao&) = delete;
    PosGravacao& operator=(const PosGravacao&) = delete;

    // The disqualification reasons of the chamber: the dialog over the priority and the destination's
    // abbreviation; true when it wrote at least one anomaly row. Without one nothing is written.
    std::function<bool(double prioridade, const QString& siglaDestino)> motivoDesclassificacao;

    // The slaughter date of the save under way (the window's when not set).
    QDate dataAbate;
    // The save may be committed; cleared by a refused record and by a declined disqualification.
    bool vConfirmaTransacao = false;

    void cds_RegistroAfterPost();
    void cds_RegistroAfterApply();
    db::ReconcileAction cds_RegistroReconcileError(const db::ReconcileError& erro);
    void AtualizaPaineisClassificados();
    // Whether the save's second apply would show anything the after-post apply did not: changes still
    // pending, or anomaly rows the disqualification dialog may have written since.
    bool segundaAplicacaoMuda() const;

private:
    QDate data() const;
    void validaDestinoCamara();
    void gravaOcorrencias();

    NucleoEstacao& nucleo_;
    VisaoPosGravacao& visao_;
    bool motivoGravado_ = false; // the disqualification dialog was opened after the last apply
};

} // namespace mirvo::station
