/*
 * Checks a storage address before a save uses it, and locks that address while the save runs. Each
 * check runs one prepared query on the station core's connection and shows its own message before
 * answering false. The three checks cover a blocked address, the address's kind and free room, and
 * a product for the species compared with what is already stored there. TravaEndereco locks the
 * address and its chamber, by row locks or by named locks depending on the connection's dialect.
 * The last two methods refresh the core's chamber for a slaughter date.
 */
#include "station/core/EnderecamentoEstacao.h"

#include "database/Connection.h"
#include "database/SqlStatement.h"
#include "station/core/ClassificacaoFinalSql.h"
#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

namespace {

// The second argument of ExibeMensagem for most messages here; the not-found and already-allocated
// messages pass 0 instead.
constexpr int kFonteRotulo = 12;
// Classes of the named locks of an address and of a chamber.
constexpr int kTravaEndereco = 741501;
constexpr int kTravaCamara = 741502;
// Wraps descriptions in double quotes inside the messages.
const QChar kAspas = QLatin1Char('"');

} // namespace

EnderecamentoEstacao::EnderecamentoEstacao(NucleoEstacao& nucleo) : nucleo_(nucleo) {}

bool EnderecamentoEstacao::F_ValidaEnderecamentoBloqueado(const QVariant& P_id_endereco_almoxarifado)
{
    db::SqlStatement consulta(nucleo_.conexao());
    sql::prepara(consulta, sql::EnderecoBloqueado());
    consulta.setParameter(QStringLiteral("id_endereco_almoxarifado"), P_id_endereco_almoxarifado);
    consulta.execute();
    // No row, or a lock type other than B, means the address may be used.
    if (!consulta.next() || consulta.value(QStringLiteral("TIPO")).toString() != QStringLiteral("B"))
        return true;
    // The message names the blocking reason, in quotes.
    nucleo_.ExibeMensagem(QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado \r"
                                         "pelo Motivo: ") +
                              kAspas + consulta.value(QStringLiteral("DESCRICAO")).toString() + kAspas +
                              QStringLiteral(" !"),
                          kFonteRotulo);
    return false;
}

bool EnderecamentoEstacao::ValidaCapacidadeEndereco(const QVariant& idEndereco)
{
    db::SqlStatement consulta(nucleo_.conexao());
    sql::prepara(consulta, sql::CapacidadeEndereco());
    consulta.setParameter(QStringLiteral("ID_ENDERECO"), idEndereco);
    consulta.setParameter(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"),
                          nucleo_.parametros.inteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")));
    consulta.setParameter(QStringLiteral("MODO_CLASSIFICACAO_FINAL"),
                          nucleo_.parametros.inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")));
    consulta.execute();
    // No row covers both an unknown address and one the query does not return as available.
    if (!consulta.next()) {
        nucleo_.ExibeMensagem(
            QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!"), 0);
        return false;
    }
    const QString descricao = consulta.value(QStringLiteral("DESCRICAO")).toString();
    const QString tipo = consulta.value(QStringLiteral("TIPO_ENDERECO")).toString();
    // Both counts add up to the pieces already placed: 3 and 1 give 4.
    const double enderecadas = consulta.value(QStringLiteral("QUANTIDADE_ENDERECADA")).toDouble() +
                               consulta.value(QStringLiteral("QTDE_ENDERECADA")).toDouble();
    // Storage mode is checked first, so a pallet address is refused with that message whatever its
    // type or fill.
    if (consulta.value(QStringLiteral("MODO_ARMAZENAGEM")).toString() != QStringLiteral("C")) {
        nucleo_.ExibeMensagem(QStringLiteral("Não é permitido endereçar Peças em Endereços configurados\r"
                                             " para Armazenar Pallets! Por favor, verifique!"),
                              kFonteRotulo);
        return false;
    }
    // A unique address holds one piece, so a count of 1 or more refuses it.
    if (tipo == QStringLiteral("U") && enderecadas >= 1) {
        nucleo_.ExibeMensagem(QStringLiteral("Operação não permitida! O Endereço ") + kAspas + descricao +
                                  kAspas +
                                  QStringLiteral(" é do tipo Único e já existe um Peças endereçado!"),
                              kFonteRotulo);
        return false;
    }
    // A unique address flagged as allocated is refused even when no piece is counted.
    if (consulta.value(QStringLiteral("ALOCADO")).toInt() == 1 && tipo == QStringLiteral("U")) {
        nucleo_.ExibeMensagem(QStringLiteral("Operação não permitida! Endereço já alocado!"), 0);
        return false;
    }
    // A null number of positions leaves nothing available and reads as an empty text.
    const QVariant posicoes = consulta.value(QStringLiteral("NUMERO_POSICOES"));
    // Free positions are truncated to a whole number: 0.6 becomes 0, which refuses a collective
    // address.
    if (tipo == QStringLiteral("C") &&
        static_cast<qint64>(consulta.value(QStringLiteral("NUMERO_POSICOES_DISPONIVEL")).toDouble()) < 1) {
        nucleo_.ExibeMensagem(QStringLiteral("Operação não permitida! O Endereço ") + kAspas + descricao +
                                  kAspas + QStringLiteral(" é do tipo Coletivo com Capacidade para ") +
                                  (posicoes.isNull() ? QString() : posicoes.toString()) +
                                  QStringLiteral(" Peças, e já existem ") + QString::number(enderecadas) +
                                  QStringLiteral(" Peças endereçadas!"),
                              kFonteRotulo);
        return false;
    }
    return true;
}

bool EnderecamentoEstacao::F_ValidaEndereco(const QVariant& P_Id_endereco_almoxarifado,
                                            const QVariant& Id_Especie_gado)
{
    {
        // Kept in its own scope so the product statement is destroyed before the mixture statement
        // opens.
        db::SqlStatement produto(nucleo_.conexao());
        sql::prepara(produto, sql::ProdutoEspecie());
        produto.setParameter(QStringLiteral("ID_ESPECIE_GADO"), Id_Especie_gado);
        produto.execute();
        // Only a product row with sequential 0 refuses. A species with no row at all goes on to
        // the mixture check.
        if (produto.next() && produto.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toLongLong() == 0) {
            nucleo_.ExibeMensagem(QStringLiteral("Produto não parametrizado na Espécie de Gado ") +
                                      produto.value(QStringLiteral("DESCRICAO_ESPECIE_GADO")).toString() +
                                      QStringLiteral("\r! Por favor, verifique!"),
                                  kFonteRotulo);
            return false;
        }
    }
    db::SqlStatement mistura(nucleo_.conexao());
    sql::prepara(mistura, sql::MisturaProdutos());
    mistura.setParameter(QStringLiteral("ID_ESPECIE_GADO"), Id_Especie_gado);
    mistura.setParameter(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), P_Id_endereco_almoxarifado);
    mistura.setParameter(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"),
                         nucleo_.parametros.inteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")));
    mistura.execute();
    // No row allows the address. Any row refuses it, and the message is filled from that first
    // row.
    if (!mistura.next())
        return true;
    nucleo_.ExibeMensagem(QStringLiteral("Já existem ") +
                              mistura.value(QStringLiteral("QUANTIDADE_ENDERECADA")).toString() +
                              QStringLiteral(" Peças do Produto ") +
                              mistura.value(QStringLiteral("CODIGO_PRODUTO")).toString() +
                              QStringLiteral(" - ") + mistura.value(QStringLiteral("DESCRICAO")).toString() +
                              QStringLiteral("\r  endereçadas neste endereço, e não é permitido misturar "
                                             "Produtos! Por favor, verifique!"),
                          kFonteRotulo);
    return false;
}

void EnderecamentoEstacao::TravaEndereco(const QVariant& idEndereco)
{
    db::Connection& conexao = nucleo_.conexao();
    const db::Dialect& dialeto = conexao.dialect();
    // An empty lock text means the dialect offers no named lock, so the rows themselves are locked
    // instead.
    const QString trava = dialeto.transactionLock();
    if (trava.isEmpty()) {
        // The address row is locked before its chamber row, the same order the named-lock path
        // below uses.
        db::SqlStatement endereco(conexao);
        sql::prepara(
            endereco, sql::TravaEndereco(),
            dialeto.lockRows(QStringLiteral("E"), QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), false));
        endereco.setParameter(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), idEndereco);
        endereco.execute();
        db::SqlStatement camara(conexao);
        sql::prepara(camara, sql::TravaCamara(),
                     dialeto.lockRows(QStringLiteral("CA"), QStringLiteral("ID_CAMARA"), false));
        camara.setParameter(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), idEndereco);
        camara.execute();
        return;
    }
    // Named locks: the station's role may read addresses and chambers but not change them.
    db::SqlStatement camara(conexao);
    sql::prepara(camara, sql::TravaCamara());
    camara.setParameter(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), idEndereco);
    // The chamber id comes from the same chamber query, run as a scalar; no row leaves it null.
    const QVariant idCamara = camara.scalar().value_or(QVariant());
    db::SqlStatement bloqueio(conexao, trava);
    for (const auto& [classe, chave] :
         {std::pair{kTravaEndereco, idEndereco}, std::pair{kTravaCamara, idCamara}}) {
        // A null key, such as the chamber of an address that has none, takes no lock.
        if (chave.isNull())
            continue;
        bloqueio.setParameter(QStringLiteral("CLASSE"), classe);
        // Keys are bound as integers: kTravaEndereco with the address id first, then kTravaCamara
        // with the chamber id.
        bloqueio.setParameter(QStringLiteral("CHAVE"), chave.toLongLong());
        bloqueio.execute();
        // Closed after each run so the one statement can run again with the next class and key.
        bloqueio.close();
    }
}

bool EnderecamentoEstacao::SaidaEnderecoOuIdade(const QDate& dataAbate)
{
    // Without an active address list, nothing is refreshed and the answer is false.
    if (!nucleo_.dados.cds_Endereco.isActive())
        return false;
    nucleo_.AtualizaCamara(dataAbate);
    return true;
}

bool EnderecamentoEstacao::FechamentoEscolhaEndereco(const QDate& dataAbate, bool impressaoAutomatica,
                                                     bool manual)
{
    // The chamber is refreshed every time. The answer is true only when automatic printing and
    // manual mode are both on.
    nucleo_.AtualizaCamara(dataAbate);
    return impressaoAutomatica && manual;
}

} // namespace mirvo::station
