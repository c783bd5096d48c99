#pragma once

#include "station/core/ColaboradoresGravacao.h"
#include "station/core/IdentificacaoCarcaca.h"
#include "station/core/PosGravacao.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace mirvo::station {

class NucleoEstacao;

// What the save flow reads from the window and asks it to do. The window implements it over its elements;
// tests over plain fields.
class VisaoGravacao : public VisaoPosGravacao
{
public:
    virtual QString textoCracha() const = 0;
    virtual bool crachaComFoco() const = 0;
    virtual QDate dataAbate() const = 0;
    virtual QString textoDataAbate() const = 0;
    virtual QString textoEndereco() const = 0; // the address display
    virtual bool especieEscolhida() const = 0; // the species chooser has a key value
    virtual QString textoEspecie() const = 0;  // the species display
    virtual ContextoIdentificacao contextoIdentificacao() const = 0;

    // The identification of a typed badge, shown as the window shows any identification.
    virtual void aplicaIdentificacao(const ResultadoIdentificacao& resultado) = 0;
    // Choosers hidden, badge field cleared, manual entry off, focus on the badge, the success sound.
    virtual void reinicia() = 0;
};

// How a save ended, for the window and the tests.
enum class DesfechoGravacao
{
    Nenhum,   // ended before the transaction (nothing to save, or a check refused)
    Gravado,  // committed
    Desfeito, // rolled back
};

// The station's one commit action (B_Grava, F9, the automatic save after an identification), in three
// steps: decide (badge, band, date, address rules, the species lock and every question to the operator,
// from fresh reads), one short transaction that locks, checks again under the locks and writes the whole
// save with its reports, and then the labels of the record just saved, the chamber summary, the reset and
// the messages the transaction held back. No window opens while the transaction is open.
class GravacaoClassificacao
{
public:
    GravacaoClassificacao(NucleoEstacao& nucleo, IdentificacaoCarcaca& identificacao, VisaoGravacao& visao,
                          ColaboradoresGravacao colaboradores);
    GravacaoClassificacao(const GravacaoClassificacao&) = delete;
    GravacaoClassificacao& operator=(const GravacaoClassificacao&) = delete;

    DesfechoGravacao Grava();

    PosGravacao& posGravacao() { return posGravacao_; }

    // Transactions a save may take when the chamber changes under the operator's answers.
    static constexpr int kTentativas = 3;

private:
    struct Tentativa
    {
        bool gravada = false;
        bool travada = false; // another station held a lock past the wait: the carcass stays open
        bool iniciada = true; // the transaction began (the post may have run)
        QString erro;         // the text the undone save shows (empty when its refusal said it already)
        int relatorios = 0;   // reports queued with the save
    };

    DesfechoGravacao grava();
    bool registroDoCampo() const;
    bool verificaData(const QDate& dataAbate);
    bool verificaEndereco();
    void marcasDIF();
    Tentativa transacao(const QDate& dataAbate);
    bool perguntaDestino(const PerguntaDestino& pergunta);
    bool reabreRegistro(const QDate& dataAbate);
    DesfechoGravacao desfeita(const QDate& dataAbate, const QString& erro);
    DesfechoGravacao aguardaOutraEstacao(const QDate& dataAbate, const Tentativa& tentativa);
    void aposGravar(const QDate& dataAbate, const Tentativa& tentativa);
    void reinicia();

    NucleoEstacao& nucleo_;
    IdentificacaoCarcaca& identificacao_;
    VisaoGravacao& visao_;
    ColaboradoresGravacao colaboradores_;
    PosGravacao posGravacao_;
    bool gravando_ = false;
    QString chaveRegistro_; // the badge number the record was looked up by
    QString crachaLido_; // badge of the record being saved; the last one's stays in vCracha until the commit
};

} // namespace mirvo::station
