#pragma once

#include "station/core/IdentificacaoCarcaca.h"
#include "station/core/PosGravacao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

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

// The address rules run before the transaction; each shows its own message before answering false. Empty
// rules accept.
struct RegrasEnderecoGravacao
{
    std::function<bool(const QVariant& endereco)> F_ValidaEnderecamentoBloqueado;
    std::function<bool(const QVariant& endereco)> ValidaCapacidadeEndereco;
    std::function<bool(const QVariant& endereco, const QVariant& especie)> F_ValidaEndereco;
};

// How a save ended, for the window and the tests.
enum class DesfechoGravacao
{
    Nenhum,   // ended before the transaction (nothing to save, or a check refused)
    Gravado,  // committed
    Desfeito, // rolled back
};

// The station's one commit action (B_Grava, F9, the automatic save after an identification): the band and
// the badge date checked, the address rules, one transaction around the post of cds_Registro, then the
// reports, the chamber summary, the labels and the reset for the next carcass.
class GravacaoClassificacao
{
public:
    GravacaoClassificacao(NucleoEstacao& nucleo, IdentificacaoCarcaca& identificacao, VisaoGravacao& visao);
    GravacaoClassificacao(const GravacaoClassificacao&) = delete;
    GravacaoClassificacao& operator=(const GravacaoClassificacao&) = delete;

    DesfechoGravacao Grava();

    PosGravacao& posGravacao() { return posGravacao_; }

    RegrasEnderecoGravacao regrasEndereco;
    // The labels of the saved badge and band (the layout check first: a SilentAbort when it refuses).
    std::function<void(const QString& cracha, const QString& banda)> imprimeEtiquetas;
    // The traceability reports of a committed save, where the plant has the service.
    std::function<void(const QString& banda, const QVariant& registro, const QVariant& lote)> enviaRelatorios;

private:
    DesfechoGravacao grava();
    bool registroDoCampo() const;
    bool verificaData(const QDate& dataAbate);
    bool verificaEndereco();
    QString transacao(const QDate& dataAbate);
    void aposGravar(const QDate& dataAbate);
    void reinicia();

    NucleoEstacao& nucleo_;
    IdentificacaoCarcaca& identificacao_;
    VisaoGravacao& visao_;
    PosGravacao posGravacao_;
    bool gravando_ = false;
    QString crachaLido_; // badge of the record being saved; the last one's stays in vCracha until the commit
};

} // namespace mirvo::station
