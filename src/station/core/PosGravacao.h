#pragma once

#include "database/CachedDataSet.h"
#include "station/core/MotivoDesclassificacao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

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

// The question the chamber's destination check puts to the operator before a disqualification, with what
// the reason dialog and the save need to write the reasons.
struct PerguntaDestino
{
    QString texto;
    double prioridade = 0; // the reason dialog's priority
    QString sigla;         // the destination the reasons disqualify to
    ContextoMotivo contexto;

    bool operator==(const PerguntaDestino& outra) const;
};

// The operator's answer to that question: the reasons chosen in the dialog.
struct RespostaDestino
{
    PerguntaDestino pergunta;
    MotivosEscolhidos motivos;
};

// The handlers of cds_Registro that finish a save inside its transaction: after the post the record is
// applied and the chamber's destination checked; after each apply the chamber display, the quality
// occurrences and the classified lists follow; a record the database refuses is reported. No question is
// asked here: a disqualification the operator has not answered (or answered for another state of the
// chamber) undoes the save and is left in `perguntaPendente` for the flow to ask once the transaction has
// ended; the answer comes back in `resposta`, and its reasons are written under the save's locks.
class PosGravacao
{
public:
    PosGravacao(NucleoEstacao& nucleo, VisaoPosGravacao& visao);
    ~PosGravacao();
    PosGravacao(const PosGravacao&) = delete;
    PosGravacao& operator=(const PosGravacao&) = delete;

    // The slaughter date of the save under way (the window's when not set).
    QDate dataAbate;
    // The save may be committed; cleared by a refused record and by a question left to the operator.
    bool vConfirmaTransacao = false;
    // The operator's answer for this save, when one was asked.
    std::optional<RespostaDestino> resposta;
    // The question this attempt could not go on without.
    std::optional<PerguntaDestino> perguntaPendente;

    void cds_RegistroAfterPost();
    void cds_RegistroAfterApply();
    db::ReconcileAction cds_RegistroReconcileError(const db::ReconcileError& erro);
    void AtualizaPaineisClassificados();
    // Whether the save's second apply would show anything the after-post apply did not: changes still
    // pending, or anomaly rows of the operator's reasons written since.
    bool segundaAplicacaoMuda() const;

private:
    QDate data() const;
    void validaDestinoCamara();
    void gravaOcorrencias();

    NucleoEstacao& nucleo_;
    VisaoPosGravacao& visao_;
    bool motivoGravado_ = false;       // reasons written after the last apply
    bool ocorrenciasGravadas_ = false; // this attempt wrote the pending occurrences already
};

} // namespace mirvo::station
