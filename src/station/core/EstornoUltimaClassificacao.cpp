#include "station/core/EstornoUltimaClassificacao.h"

#include "database/Errors.h"
#include "database/ServerRoutines.h"
#include "database/TransactionGuard.h"
#include "host/OperatorInteraction.h"
#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

EstornoUltimaClassificacao::EstornoUltimaClassificacao(NucleoEstacao& nucleo) : nucleo_(nucleo) {}

void EstornoUltimaClassificacao::bEstornoClick(const QDate& dataAbate)
{
    try {
        estorna();
    } catch (...) {
        atualizaListas(dataAbate);
        throw;
    }
    atualizaListas(dataAbate);
}

void EstornoUltimaClassificacao::estorna()
{
    db::CachedDataSet& classificadas = nucleo_.dados.CDS_CarcacasClassificadas;
    classificadas.close();
    classificadas.open();
    if (classificadas.isEmpty()) {
        nucleo_.ExibeMensagem(QStringLiteral("Atenção! Não existem classificações a serem estornadas!"), 12);
        return;
    }
    classificadas.first();
    if (!nucleo_.operador.askConfirmation(
            QStringLiteral("Confirma o Estorno da Última Classificação realizada ?")))
        return;
    const qint64 registro = classificadas.value(QStringLiteral("ID_REGISTRO_ABATE")).toLongLong();
    const QString banda = classificadas.value(QStringLiteral("BANDA")).toString();
    db::TransactionGuard transacao(nucleo_.conexao());
    db::ServerRoutines(nucleo_.conexao()).estornarClassificacaoFinal(registro, banda);
    transacao.commit();
}

void EstornoUltimaClassificacao::atualizaListas(const QDate& dataAbate)
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    dados.CDS_CarcacasClassificadas.close();
    dados.CDS_CarcacasClassificadas.open();
    db::CachedDataSet& enderecos = dados.cds_Endereco;
    if (enderecos.isActive() && !enderecos.isEmpty()) {
        const QVariant lembrado = enderecos.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
        nucleo_.AbreEnderecos(dataAbate);
        enderecos.locate(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), lembrado);
        nucleo_.AtualizaCamara(dataAbate);
    }
    dados.Q_UltimaClassificacao.close();
    dados.Q_UltimaClassificacao.open();
}

} // namespace mirvo::station
