#include "station/core/EstornoUltimaClassificacao.h"

#include "database/Errors.h"
#include "database/ServerRoutines.h"
#include "database/SqlStatement.h"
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
    // The row the operator confirms is the one shown now: a refresh while the question is open may
    // reopen the list on another row.
    const LinhaEstorno confirmada = linhaAtual();
    if (!nucleo_.operador.askConfirmation(
            QStringLiteral("Confirma o Estorno da Última Classificação realizada ?")))
        return;
    {
        db::TransactionGuard transacao(nucleo_.conexao());
        if (aindaUltima(confirmada)) {
            db::ServerRoutines(nucleo_.conexao())
                .estornarClassificacaoFinal(confirmada.registro, confirmada.banda);
            transacao.commit();
            return;
        }
        transacao.rollback();
    }
    nucleo_.ExibeMensagem(QStringLiteral("Atenção! A última classificação mudou; nada foi estornado."), 12);
}

EstornoUltimaClassificacao::LinhaEstorno EstornoUltimaClassificacao::linhaAtual() const
{
    const db::CachedDataSet& lista = nucleo_.dados.CDS_CarcacasClassificadas;
    return {lista.value(QStringLiteral("ID_REGISTRO_ABATE")).toLongLong(),
            lista.value(QStringLiteral("BANDA")).toString(), lista.value(QStringLiteral("SEQUENCIA_ABATE")),
            lista.value(QStringLiteral("DATA_CLASSIFICACAO"))};
}

bool EstornoUltimaClassificacao::aindaUltima(const LinhaEstorno& confirmada)
{
    // The record is locked first, so no other save changes it until the reversal ends; the list read after
    // the lock is what the reversal would undo now.
    db::Connection& conexao = nucleo_.conexao();
    db::SqlStatement trava(
        conexao,
        QStringLiteral("SELECT R.ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE R "
                       "WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE") +
            conexao.dialect().lockRows(QStringLiteral("R"), QStringLiteral("ID_REGISTRO_ABATE"), false));
    trava.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), confirmada.registro);
    trava.execute();
    if (!trava.next())
        return false;
    trava.close();

    db::CachedDataSet& lista = nucleo_.dados.CDS_CarcacasClassificadas;
    lista.close();
    lista.open();
    // Rows of the same time and sequence (the two sides of one save) come in either order: the confirmed
    // one is still the latest when it is among the first rows of that time.
    for (lista.first(); !lista.eof(); lista.next()) {
        const LinhaEstorno linha = linhaAtual();
        if (linha.registro == confirmada.registro && linha.banda == confirmada.banda)
            return linha.dataClassificacao == confirmada.dataClassificacao;
        if (linha.sequencia != confirmada.sequencia ||
            linha.dataClassificacao != confirmada.dataClassificacao)
            return false;
    }
    return false;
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
