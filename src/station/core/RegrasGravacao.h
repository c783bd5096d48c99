#pragma once

#include "station/core/EnderecamentoEstacao.h"
#include "station/core/PesagemCarcaca.h"

#include <QDate>
#include <QVariant>

namespace mirvo::station {

class NucleoEstacao;

// What the posting rules read from the window and ask of it.
class VisaoRegrasGravacao
{
public:
    virtual ~VisaoRegrasGravacao() = default;
    virtual bool painelIdadeVisivel() const = 0;
    virtual bool enderecoVisivel() const = 0;
    // Gives the address field the focus after a full chamber, when it can take it.
    virtual void focaEndereco() = 0;
};

// A station without a window (tools, benchmarks): the panels the parameters show, no focus to give.
class VisaoRegrasSemJanela final : public VisaoRegrasGravacao
{
public:
    explicit VisaoRegrasSemJanela(const NucleoEstacao& nucleo) : nucleo_(nucleo) {}
    bool painelIdadeVisivel() const override;
    bool enderecoVisivel() const override;
    void focaEndereco() override {}

private:
    const NucleoEstacao& nucleo_;
};

// The classification rules run when cds_Registro is posted inside the save's transaction: the operator's
// choices become ids, the age, gender and chronology rules apply, the weighing is linked, the
// classification columns of the band are written and the weighing row follows. A refusal has shown its
// message and leaves as a silent abort (some close cds_Registro first); database errors leave with their
// text. Every row written belongs to the caller's transaction.
class RegrasGravacao
{
public:
    RegrasGravacao(NucleoEstacao& nucleo, VisaoRegrasGravacao& visao);

    // Makes this the before-post event of cds_Registro.
    void instala();
    void cds_RegistroBeforePost();

    EnderecamentoEstacao& enderecamento() { return enderecamento_; }
    PesagemCarcaca& pesagem() { return pesagem_; }

private:
    struct Escolhas
    {
        QVariant especie, tipificacao, tipificacaoCarcaca, qualidade, idade;
    };

    bool bandaJaClassificada();
    Escolhas resolveEscolhas();
    void especieDoRegistro(Escolhas& escolhas);
    void regraIdadeDIA(const Escolhas& escolhas);
    void regraIdadeGenero(const Escolhas& escolhas);
    void regraCronologia(const Escolhas& escolhas);
    void gravaColunas(const Escolhas& escolhas);
    void camaraCheia();
    void reabreCamara(const QDate& dataAbate, const QVariant& endereco);
    void insereAnomalia(const QString& motivo);
    bool motivoDesclassifica(const QString& motivo);

    NucleoEstacao& nucleo_;
    VisaoRegrasGravacao& visao_;
    EnderecamentoEstacao enderecamento_;
    PesagemCarcaca pesagem_;
};

} // namespace mirvo::station
