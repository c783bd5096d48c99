#pragma once

#include "station/core/ColaboradoresGravacao.h"

#include <QDate>
#include <QVariant>

namespace mirvo::station {

class NucleoEstacao;

// The address rules of the chamber addressing. Each shows its own message before answering false; database
// errors leave as exceptions.
class EnderecamentoEstacao final : public RegrasEnderecoGravacao
{
public:
    explicit EnderecamentoEstacao(NucleoEstacao& nucleo);

    // False for a blocked address with a blocking entry.
    bool F_ValidaEnderecamentoBloqueado(const QVariant& P_id_endereco_almoxarifado) override;
    // False when the address cannot take one more piece.
    bool ValidaCapacidadeEndereco(const QVariant& idEndereco) override;
    // False when the species has no product or the address holds another product and allows no mixing.
    bool F_ValidaEndereco(const QVariant& P_Id_endereco_almoxarifado,
                          const QVariant& Id_Especie_gado) override;

    // Holds the address and its chamber until the transaction ends, so the capacity rules of two saves
    // into the same place decide one after the other.
    void TravaEndereco(const QVariant& idEndereco);

    // ---- The chamber summary read again at the operator's moments (every move of the address list reads it
    // too). Leaving the address or the age field: only while the address list is open; true when read.
    bool SaidaEnderecoOuIdade(const QDate& dataAbate);
    // The address chooser closed: read again; true when the badge field takes the focus now, that is with
    // automatic printing and manual entry both on.
    bool FechamentoEscolhaEndereco(const QDate& dataAbate, bool impressaoAutomatica, bool manual);

private:
    NucleoEstacao& nucleo_;
};

} // namespace mirvo::station
