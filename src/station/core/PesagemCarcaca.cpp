/*
 * Links the record in cds_Registro to a carcass weighing and later writes its classification back
 * onto that weighing row. VinculaPesagem reads the oldest free weighing of the record's lot for
 * this company and station under a row lock, checks its terminal and weights against the record's
 * band, stores its id on the record and keeps its class in classePesagem_. AtualizaPesagem then
 * uses that id, the weight total and the record's classification fields to update the weighing,
 * and may set the record's slaughter nomenclature from the class. Each refusal goes through
 * recusa, which throws, so nothing after it runs.
 */
#include "station/core/PesagemCarcaca.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "station/core/ClassificacaoFinalSql.h"
#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

PesagemCarcaca::PesagemCarcaca(NucleoEstacao& nucleo) : nucleo_(nucleo) {}

void PesagemCarcaca::recusa(const QString& mensagem)
{
    nucleo_.MensagemAutomatica(mensagem, 0);
    // The message is shown before the record is closed; the throw then leaves the caller at once.
    nucleo_.dados.cds_Registro.close();
    throw SilentAbort();
}

void PesagemCarcaca::VinculaPesagem()
{
    // Cleared first so an empty search or a refusal never leaves the class of an earlier record
    // behind.
    classePesagem_ = QVariant();
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    const QString banda = nucleo_.estado.vBanda;
    const bool porBanda = nucleo_.parametros.classificaBandas();
    const QString estacao = nucleo_.RetornaEstacao();

    db::SqlStatement livre(nucleo_.conexao());
    sql::prepara(livre, sql::PesagemLivre(porBanda),
                 nucleo_.conexao().dialect().lockRows(QStringLiteral("C"),
                                                      QStringLiteral("ID_CARCACA_PESAGEM"), true));
    livre.setParameter(QStringLiteral("ID_LOTE_ABATE"), registro.value(QStringLiteral("ID_LOTE_ABATE")));
    livre.setParameter(QStringLiteral("CODIGO_EMPRESA"), nucleo_.dados.v_DEFAULT_COMPANY);
    livre.setParameter(QStringLiteral("NOME_COMPUTADOR"), estacao);
    // The band parameter exists only in the per-band form of each query, so it is bound only then.
    if (porBanda)
        livre.setParameter(QStringLiteral("banda"), banda);
    db::SqlStatement tomada(nucleo_.conexao());
    sql::prepara(tomada, sql::PesagemTomada(porBanda));
    if (porBanda)
        tomada.setParameter(QStringLiteral("banda"), banda);

    // The oldest free weighing is locked before it is trusted. Another save holding it is waited for (at
    // most the connection's lock wait), never passed over: passing it links a newer weighing, and when
    // that save rolls back the two carcasses carry each other's weights. A save that committed the same
    // weighing meanwhile shows up when its takers are counted again, and the next one is read.
    bool encontrada = false;
    for (;;) {
        livre.execute();
        encontrada = livre.next();
        if (!encontrada)
            break;
        tomada.setParameter(QStringLiteral("ID_CARCACA_PESAGEM"),
                            livre.value(QStringLiteral("ID_CARCACA_PESAGEM")));
        // No row counts as zero takers. Zero means no saved record holds this weighing and it is
        // taken; otherwise the statement is closed and the search runs again from the start.
        if (tomada.scalar().value_or(0).toLongLong() == 0)
            break;
        livre.close();
    }

    if (!encontrada) {
        // No free weighing is a refusal only in classification mode 2; in any other mode the
        // record stays unlinked, classePesagem_ stays null and the save goes on.
        if (nucleo_.parametros.inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")) == 2)
            recusa(QStringLiteral("Atenção! Aguarde a pesagem da carcaça ! "));
        return;
    }
    // A weighing flagged for the DIF terminal can be linked only from the terminal named on it.
    if (livre.value(QStringLiteral("TERMINAL_DIF")).toInt() == 1 &&
        livre.value(QStringLiteral("NOME_TERMINAL")).toString() != estacao)
        recusa(QStringLiteral("Atenção! A Classificação deve ser feita pelo DIF ! "));
    const double peso1 = livre.value(QStringLiteral("PESO1")).toDouble();
    const double peso2 = livre.value(QStringLiteral("PESO2")).toDouble();
    // Band AB needs both weights, A only PESO1, B only PESO2; any other band value never counts as
    // weighed. Band AB with PESO1 250 and PESO2 0 is refused as waiting for the second band.
    const bool pesada = (peso1 > 0 && peso2 > 0 && banda == QStringLiteral("AB")) ||
                        (peso1 > 0 && banda == QStringLiteral("A")) ||
                        (peso2 > 0 && banda == QStringLiteral("B"));
    if (!pesada)
        recusa(QStringLiteral("Atenção! Aguarde a pesagem da segunda banda ! "));

    registro.setValue(QStringLiteral("ID_CARCACA_PESAGEM"),
                      livre.value(QStringLiteral("ID_CARCACA_PESAGEM")));
    classePesagem_ = livre.value(QStringLiteral("ID_CLASSIFICACAO_PESAGEM"));

    // The weighing's address is used only when this station does not address by itself. Band A or
    // AB prefers the A address and falls back to B when A is zero or null; band B looks only at B;
    // both zero leave vEndereco as it was.
    if (nucleo_.parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 0) {
        const QVariant enderecoA = livre.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
        const QVariant enderecoB = livre.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"));
        if ((banda == QStringLiteral("A") || banda == QStringLiteral("AB")) && enderecoA.toDouble() != 0)
            nucleo_.estado.vEndereco = enderecoA;
        else if (enderecoB.toDouble() != 0)
            nucleo_.estado.vEndereco = enderecoB;
    }
}

void PesagemCarcaca::AtualizaPesagem()
{
    db::Connection& conexao = nucleo_.conexao();
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    const QVariant idPesagem = registro.value(QStringLiteral("ID_CARCACA_PESAGEM"));
    const QVariant especie = registro.value(QStringLiteral("ID_ESPECIE"));
    const QString banda = nucleo_.estado.vBanda;
    const bool bandaB = banda == QStringLiteral("B");

    double pesoTotal = 0;
    {
        db::SqlStatement total(conexao);
        sql::prepara(total, sql::PesoTotal());
        total.setParameter(QStringLiteral("id_carcaca_pesagem"), idPesagem);
        // No row gives a total of 0, which skips the class lookup so the class written stays 0; a
        // lookup with no row or a null value also keeps 0.
        pesoTotal = total.scalar().value_or(0).toDouble();
    }
    QVariant classe = 0;
    if (pesoTotal > 0) {
        db::SqlStatement faixa(conexao);
        sql::prepara(faixa, sql::ClassePeso());
        faixa.setParameter(QStringLiteral("peso_total"), pesoTotal);
        faixa.setParameter(QStringLiteral("id_especie_gado"), especie);
        faixa.setParameter(QStringLiteral("codigo_empresa"), nucleo_.dados.v_DEFAULT_COMPANY);
        if (const auto lida = faixa.scalar(); lida && !lida->isNull())
            classe = *lida;
    }

    QVariant codigoAlmoxarifado = 0;
    const db::CachedDataSet& enderecos = nucleo_.dados.cds_Endereco;
    // The warehouse code comes from the current address row only when it is positive; otherwise 0
    // is written.
    if (enderecos.isActive() && !enderecos.isEmpty() &&
        enderecos.value(QStringLiteral("CODIGO_ALMOXARIFADO")).toDouble() > 0)
        codigoAlmoxarifado = enderecos.value(QStringLiteral("CODIGO_ALMOXARIFADO"));

    db::SqlStatement atualiza(conexao);
    sql::prepara(atualiza, sql::AtualizaPesagem());
    atualiza.setParameter(QStringLiteral("ID_ESPECIE_GADO"), especie);
    atualiza.setParameter(QStringLiteral("BANDA"), banda);
    atualiza.setParameter(QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                          registro.value(QStringLiteral("ID_TIPIFICACAO_CARCACA")));
    // Band B writes its quality, address and typing into the B columns and zeros into the A
    // columns; any other band writes the A columns and zeros the B ones.
    atualiza.setParameter(
        QStringLiteral("ID_QUALIDADE_CARCACA"),
        registro.value(bandaB ? QStringLiteral("ID_QUALIDADE_B") : QStringLiteral("ID_QUALIDADE")));
    atualiza.setParameter(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                          bandaB ? QVariant(0) : registro.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
    atualiza.setParameter(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"),
                          bandaB ? registro.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"))
                                 : QVariant(0));
    atualiza.setParameter(QStringLiteral("ID_TIPIFICACAO_GADO"),
                          bandaB ? QVariant(0) : registro.value(QStringLiteral("ID_TIPIFICACAO")));
    atualiza.setParameter(QStringLiteral("ID_TIPIFICACAO_GADO_B"),
                          bandaB ? registro.value(QStringLiteral("ID_TIPIFICACAO_B")) : QVariant(0));
    atualiza.setParameter(QStringLiteral("ID_CLASSIFICACAO"), classe);
    atualiza.setParameter(QStringLiteral("CODIGO_ALMOXARIFADO"), codigoAlmoxarifado);
    atualiza.setParameter(QStringLiteral("ID_IDADE"), registro.value(QStringLiteral("ID_IDADE")));
    atualiza.setParameter(QStringLiteral("id_carcaca_pesagem"), idPesagem);
    atualiza.execute();

    // A zero class keeps the class found by VinculaPesagem, which the nomenclature lookup below
    // uses.
    if (classe.toDouble() > 0)
        classePesagem_ = classe;

    // Only a race whose control flag reads exactly 1 gets a nomenclature; a race without a row
    // reads as 0.
    if (!ControlaClassificacaoRaca(registro.value(QStringLiteral("ID_RACA")).toInt()))
        return;
    db::CachedDataSet& nomenclatura = nucleo_.dados.Q_BuscaNomenclaturaAbate;
    nomenclatura.close();
    nomenclatura.setParameter(QStringLiteral("codigo_empresa"), nucleo_.dados.v_DEFAULT_COMPANY);
    nomenclatura.setParameter(QStringLiteral("id_especie_gado"), especie);
    nomenclatura.setParameter(QStringLiteral("id_idade"), registro.value(QStringLiteral("ID_IDADE")));
    // The A quality is used even for band B.
    nomenclatura.setParameter(QStringLiteral("id_qualidade_carcaca"),
                              registro.value(QStringLiteral("ID_QUALIDADE")));
    nomenclatura.setParameter(QStringLiteral("id_classificacao_pesagem"),
                              classePesagem_.isNull() ? QVariant(0) : classePesagem_);
    nomenclatura.open();
    // No matching nomenclature leaves the record's ID_NOMENCLATURA_ABATE as it was.
    if (!nomenclatura.isEmpty())
        registro.setValue(QStringLiteral("ID_NOMENCLATURA_ABATE"),
                          nomenclatura.value(QStringLiteral("ID_NOMENCLATURA_ABATE")));
    nomenclatura.close();
}

bool PesagemCarcaca::ControlaClassificacaoRaca(qint32 idRaca)
{
    db::SqlStatement consulta(nucleo_.conexao());
    sql::prepara(consulta, sql::ControlaClassificacaoRaca());
    consulta.setParameter(QStringLiteral("ID_RACA"), idRaca);
    return consulta.scalar().value_or(0).toInt() == 1;
}

} // namespace mirvo::station
