#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace mirvo::db {

class Connection;

// One row of the traceability integration log.
struct IntegrationLogEntry
{
    QVariant idIntegracaoRecurso; // integer
    QString dataHora;             // "dd/mm/yyyy  hh:mm:ss"
    QString identificador;
    QVariant chave; // integer
    QString situacao;
    QString jsonEnvio;
    QVariant jsonRetorno; // text or null
    QString mensagemRetorno;
};

// The suite's stored procedures and functions that the module calls. On Oracle the suite's own routines
// run; on the other engines stand-ins with the same effects, on the same connection, so they join the
// caller's transaction.
class ServerRoutines
{
public:
    explicit ServerRoutines(Connection& connection) : connection_(connection) {}

    // SET ROLE MIRVO_USER IDENTIFIED BY <password>; engines without roles have nothing to enable.
    void enableRole(const QString& rolePassword);
    // MIRVO.SET_NLS_PARAMETERS: the suite's date and number formats for the session.
    void setNlsParameters();
    // MIRVO.PKG_MIRVO.SET_EMPRESA.
    void setEmpresa(double company);
    // MIRVO.PKG_MIRVO.Get_Empresa.
    qint64 empresa();
    // MIRVO_PEC.pkg_registro_abate.estornar_classificacao_final: undoes exactly what classifying that band
    // wrote.
    void estornarClassificacaoFinal(qint64 idRegistroAbate, const QString& banda);
    // MIRVO_VEN.pkg_layout_exp.setar_data_utilizacao: stamps the layout's date of last use.
    void setarDataUtilizacao(qint64 idLayoutExp);
    // MIRVO_MAT.pkg_integracao_log.inserir_log_vandorix.
    void inserirLogVandorix(const IntegrationLogEntry& entry);
    // MIRVO_PEC.pkg_historico_anomalia.procedencia_rebaixada_camara: ID_DESTINO_ABATE or null.
    QVariant procedenciaRebaixadaCamara(qint64 idCamara, const QDate& dataAbate, const QString& banda);

private:
    Connection& connection_;
};

} // namespace mirvo::db
