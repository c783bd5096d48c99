#pragma once

#include <QVariant>

namespace mirvo::station {

class NucleoEstacao;

// The carcass weighing of the record being posted: the link to the oldest free weighing of its lot, and
// the weighing row brought in step with the classification afterwards. Both run inside the save's
// transaction; a refusal shows its message, closes cds_Registro and leaves as a silent abort.
class PesagemCarcaca
{
public:
    explicit PesagemCarcaca(NucleoEstacao& nucleo);

    // Sets the record's ID_CARCACA_PESAGEM (and, without addressing here, the state's vEndereco). The
    // weighing taken stays locked until the transaction ends: no other open save can link it.
    void VinculaPesagem();
    // Only for a record linked to a weighing.
    void AtualizaPesagem();

    bool ControlaClassificacaoRaca(qint32 idRaca);

    // The weighing's class id kept by the link; null until a weighing is found.
    const QVariant& classePesagem() const { return classePesagem_; }

private:
    void recusa(const QString& mensagem);

    NucleoEstacao& nucleo_;
    QVariant classePesagem_;
};

} // namespace mirvo::station
