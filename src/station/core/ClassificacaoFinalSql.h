#pragma once

#include "database/SqlStatement.h"

#include <QList>
#include <QPair>
#include <QString>

// The statements of the final classification window, written once in the suite's SQL. Each comes with the
// types its parameters are bound with (names as in the text, matched without case).
namespace mirvo::station::sql {

struct Declaracao
{
    QString texto;
    QList<QPair<QString, db::FieldType>> tiposParametros;
};

// Gives a statement or a data set the types its parameters are bound with.
template <typename Comando> void aplicaTiposParametros(Comando& comando, const Declaracao& declaracao)
{
    for (const auto& [nome, tipo] : declaracao.tiposParametros)
        comando.setParameterType(nome, tipo);
}

// Gives a statement the text of a declaration, with what the caller appends (a row lock), and its types.
inline void prepara(db::SqlStatement& comando, const Declaracao& declaracao, const QString& sufixo = {})
{
    comando.setSql(declaracao.texto + sufixo);
    aplicaTiposParametros(comando, declaracao);
}

// ---- Record, lookup lists, chamber, parameters, summaries
Declaracao Q_Registro();
Declaracao Q_Especie();
Declaracao Q_Tipificacao();
Declaracao Q_TipiicacaoCarcaca();
Declaracao Q_Qualidade();
Declaracao Q_Idade();
Declaracao Q_Endereco();
Declaracao Q_Camara();
Declaracao Q_Parametros();
Declaracao qryParametroBalanca();
Declaracao Q_Classificados();
Declaracao Q_AClassificar();
Declaracao Q_UltimaClassificacao();
Declaracao Q_CarcacasClassificadas();
Declaracao Q_UltimaCaracaPesada();
Declaracao Q_LinhaProducao();
Declaracao Q_Ocorrencia();

// ---- Start-up: the last badge classified and the defaults taken from the last classification. With
// porEmpresa (slaughter sequences numbered per company) both look at the session company only.
Declaracao UltimoCrachaClassificado(bool porEmpresa);
Declaracao PadroesUltimaClassificacao(bool porEmpresa);

// ---- Posting rules, chamber destinations, service payloads, labels
Declaracao Q_Funcionario();
Declaracao Q_BuscaNomenclaturaAbate();
Declaracao Q_BuscaDIA();
Declaracao Q_MotivoDesclassifica();
Declaracao Q_HistoricoAnomalia();
Declaracao Q_AuxiliarUpd(); // an INSERT, run with SqlStatement
Declaracao Q_ValidaIdadeGenero();
Declaracao Q_ValidaCamaraLiberada();
Declaracao Q_BuscaMenorPrioridadeCamara();
Declaracao Q_ProcedenciaRebaixada();
Declaracao Q_DestinoOrigem();
Declaracao Q_TestaMetodo();
Declaracao Q_EnviaClassificacaoAbate();
Declaracao Q_EnviaPesoResgate();
Declaracao Q_Grf();
Declaracao Q_Campos();

// ---- Address rules, weighing link and update
Declaracao EnderecoBloqueado();
Declaracao CapacidadeEndereco();
Declaracao ProdutoEspecie();
Declaracao MisturaProdutos();
Declaracao TravaEndereco(); // the caller appends the dialect's row lock
// The band flags of the record being saved, as committed; the caller appends the dialect's row lock.
Declaracao TravaRegistro();
Declaracao TravaCamara();
// The weighings of the lot no record has taken, oldest first; porBanda: for band B only records whose
// band B is classified are takers. The caller appends the dialect's first-free-row lock.
Declaracao PesagemLivre(bool porBanda);
Declaracao PesagemTomada(bool porBanda);
Declaracao PesoTotal();
Declaracao ClassePeso();
Declaracao AtualizaPesagem();
Declaracao ControlaClassificacaoRaca();
Declaracao ExcluiHistoricoMotivo();

} // namespace mirvo::station::sql
