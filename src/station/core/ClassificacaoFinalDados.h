#pragma once

#include "database/CachedDataSet.h"
#include "station/core/ParametrosEstacao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

namespace mirvo::db {
class Connection;
}

namespace mirvo::station {

// The named database components of the final classification station: one cached data set per query,
// provider and client data set of the window (server queries included), with their statements, parameter
// types, update rules and the data side of their events. The station core owns them; the rules take the
// ones they need.
class TClassificacaoFinalDados
{
public:
    explicit TClassificacaoFinalDados(db::Connection& connection);
    virtual ~TClassificacaoFinalDados();
    TClassificacaoFinalDados(const TClassificacaoFinalDados&) = delete;
    TClassificacaoFinalDados& operator=(const TClassificacaoFinalDados&) = delete;

    db::Connection& DBXConnection;

    // ---- Window state the data events read or write
    QVariant v_DEFAULT_COMPANY;        // session company
    bool FVerificaTerminalDIF = false; // DIF station: classified lists select DIF rows
    bool vAtualizarScroll = false;     // species scrolling refreshes the age ranges only when set
    // The slaughter date shown by the window (date part only); before-open handlers bind it.
    std::function<QDate()> DataAbate;

    // ---- The record being classified. Its command text is Q_Registro's, given before each
    // identification and cleared afterwards.
    db::CachedDataSet cds_Registro;

    // ---- Lookup lists (current row = the operator's choice)
    db::CachedDataSet cds_Especie;
    db::CachedDataSet cds_Tipificacao;
    db::CachedDataSet cds_TipificacaoCarcaca;
    db::CachedDataSet cds_Qualidade;
    db::CachedDataSet cds_Idade;
    db::CachedDataSet cds_Endereco;
    db::CachedDataSet CDS_Camara;
    db::CachedDataSet cds_Ocorrencia;
    db::CachedDataSet cds_OcorrenciaQualidade; // in memory: ID_OCORRENCIA_QUALIDADE, BANDA, CODIGO

    // ---- Parameters and the workstation's printer ports
    db::CachedDataSet Q_Parametros;
    db::CachedDataSet cdsParametroBalanca;

    // ---- Summaries and lists of classified carcasses
    db::CachedDataSet cds_Classificados;
    db::CachedDataSet cds_AClassificar;
    db::CachedDataSet Q_UltimaClassificacao;
    db::CachedDataSet CDS_CarcacasClassificadas;
    db::CachedDataSet Q_UltimaCaracaPesada;
    db::CachedDataSet Q_LinhaProducao;

    // ---- Rules, chamber destinations, services, labels
    db::CachedDataSet Q_Funcionario;
    db::CachedDataSet Q_BuscaNomenclaturaAbate;
    db::CachedDataSet Q_BuscaDIA;
    db::CachedDataSet Q_MotivoDesclassifica;
    db::CachedDataSet Q_HistoricoAnomalia;
    db::CachedDataSet Q_ValidaIdadeGenero;
    db::CachedDataSet Q_BuscaMenorPrioridadeCamara;
    db::CachedDataSet Q_ProcedenciaRebaixada;
    db::CachedDataSet Q_DestinoOrigem;
    db::CachedDataSet Q_ValidaCamaraLiberada;
    db::CachedDataSet Q_TestaMetodo;
    db::CachedDataSet Q_EnviaClassificacaoAbate;
    db::CachedDataSet Q_EnviaPesoResgate;
    db::CachedDataSet Q_Grf;
    db::CachedDataSet Q_Campos;
    db::CachedDataSet Q_SQL; // empty; the blank label gives it the layout's statement

    // Gives cds_Registro the record query and its parameter types (the identification then binds
    // CODIGO_EMPRESA, CRACHA, DATA_ABATE and BANDA and opens it).
    void PreparaConsultaRegistro();

    // A company parameter of Q_Parametros; without a row (no classification label layout) every
    // parameter reads as 0 or empty.
    QVariant Parametro(const QString& coluna) const;
    int ParametroInteiro(const QString& coluna) const;
    QString ParametroTexto(const QString& coluna) const;
    // The parameters value from the open Q_Parametros and Q_LinhaProducao and the other sources.
    ParametrosEstacao LeParametros(const host::TParametrizacaoPeriferico& periferico,
                                   const QVariant& tipoSequenciaAbate,
                                   const QVariant& codigoPaisEmpresa) const;

    // Called when a lookup list finished opening (its chooser must show the list's current row).
    std::function<void(db::CachedDataSet& lista)> aoAbrirLista;

    // ---- Data side of the events (installed on the data sets by the constructor)
    void Q_RegistroAfterOpen();
    void cds_RegistroAfterOpen();
    void cds_EspecieBeforeOpen();
    void cds_EspecieAfterOpen();
    void cds_EspecieAfterScroll();
    void cds_EnderecoAfterScroll();
    void qryParametroBalancaAfterOpen();
    void cdsParametroBalancaAfterPost();
    void cds_ClassificadosBeforeOpen();
    void cds_AClassificarBeforeOpen();
    void Q_UltimaClassificacaoBeforeOpen();
    void CDS_CarcacasClassificadasBeforeOpen();

protected:
    // A lookup list finished opening: its chooser must now show the list's current row.
    virtual void ApontaEscolha(db::CachedDataSet& lista);
};

} // namespace mirvo::station
