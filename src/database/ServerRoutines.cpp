/*
 * Each method either calls the suite's routine on Oracle or runs equivalent SQL on the same
 * connection for the other engines. empresa and procedenciaRebaixadaCamara send the same query to
 * every engine. setEmpresa also records the company on the connection itself, on every engine.
 */
#include "database/ServerRoutines.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/EstornoClassificacao.h"
#include "database/SqlStatement.h"

#include <QRegularExpression>
#include <cmath>

namespace mirvo::db {

namespace {

bool onOracle(const Connection& c)
{
    return c.engine() == Engine::Oracle;
}

// Midnight of the given day, the value bound for DATE parameters.
QDateTime dayOf(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

// The pattern accepts 1 to 30 letters, digits, "_", "$" or "#". That keeps anything else out of
// the statement text.
void ServerRoutines::enableRole(const QString& rolePassword)
{
    if (!onOracle(connection_))
        return; // the other engines grant through the connection's own user
    // Oracle takes no bind in SET ROLE, so the password goes into the text: only a plain word is
    // accepted, and neither the statement nor the password ever reaches a message.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$#]{1,30}$"));
    if (!plain.match(rolePassword).hasMatch())
        throw DatabaseError(QStringLiteral("Senha do papel MIRVO_USER inválida nas configurações."));
    // A password that does not begin with a letter is only valid quoted.
    const QString password =
        rolePassword.at(0).isLetter() ? rolePassword : QLatin1Char('"') + rolePassword + QLatin1Char('"');
    try {
        connection_.execute(QStringLiteral("SET ROLE MIRVO_USER IDENTIFIED BY ") + password);
    } catch (const DatabaseError& e) {
        QString message = e.message();
        // The password is masked in the server's message before it is thrown again.
        message.replace(rolePassword, QStringLiteral("***"));
        throw DatabaseError(message);
    }
}

void ServerRoutines::setNlsParameters()
{
    // The other engines already read and write dates and numbers in the suite's formats: the session
    // is prepared at connect and the compatibility functions follow the suite's masks.
    if (onOracle(connection_))
        connection_.execute(QStringLiteral("BEGIN MIRVO.SET_NLS_PARAMETERS; END;"));
}

// The connection's session company is set only if the Oracle call did not throw. The company is
// rounded to the nearest integer, so 12.6 becomes 13.
void ServerRoutines::setEmpresa(double company)
{
    if (onOracle(connection_)) {
        SqlStatement call(connection_, QStringLiteral("BEGIN MIRVO.PKG_MIRVO.SET_EMPRESA(:empresa); END;"));
        call.setParameter(QStringLiteral("empresa"), company);
        call.execute();
    }
    connection_.setSessionCompany(static_cast<qint64>(std::llround(company)));
}

// A NULL answer becomes 0 through the invalid QVariant.
qint64 ServerRoutines::empresa()
{
    SqlStatement q(connection_, QStringLiteral("select MIRVO.PKG_MIRVO.Get_Empresa EMPRESA from dual"));
    return q.scalar().value_or(QVariant()).toLongLong();
}

void ServerRoutines::estornarClassificacaoFinal(qint64 idRegistroAbate, const QString& banda)
{
    if (onOracle(connection_)) {
        SqlStatement call(connection_,
                          QStringLiteral("BEGIN MIRVO_PEC.pkg_registro_abate.estornar_classificacao_final("
                                         ":p_id_registro_abate, :p_banda); END;"));
        call.setParameter(QStringLiteral("p_id_registro_abate"), idRegistroAbate);
        call.setParameter(QStringLiteral("p_banda"), banda);
        call.execute();
        return;
    }
    estornarClassificacao(connection_, idRegistroAbate, banda);
}

// Both statements use the name :id_layout_exp, so one binding serves either engine.
void ServerRoutines::setarDataUtilizacao(qint64 idLayoutExp)
{
    SqlStatement call(connection_);
    if (onOracle(connection_))
        call.setSql(
            QStringLiteral("BEGIN MIRVO_VEN.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); END;"));
    else
        call.setSql(QStringLiteral("UPDATE MIRVO_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = SYSDATE "
                                   "WHERE ID_LAYOUT_EXP = :id_layout_exp"));
    call.setParameter(QStringLiteral("id_layout_exp"), idLayoutExp);
    call.execute();
}

// On Oracle the date and time go to the routine as text. The other engines parse it here and bind
// a DateTime instead.
void ServerRoutines::inserirLogVandorix(const IntegrationLogEntry& entry)
{
    SqlStatement call(connection_);
    if (onOracle(connection_)) {
        call.setSql(QStringLiteral(
            "BEGIN MIRVO_MAT.pkg_integracao_log.inserir_log_vandorix(:id_integracao_recurso, :datahora, "
            ":identificador, :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno); END;"));
        call.setParameter(QStringLiteral("datahora"), entry.dataHora);
    } else {
        call.setSql(QStringLiteral(
            "INSERT INTO MIRVO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, DATA_HORA, "
            "IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, USUARIO, "
            "DATA_REGISTRO) VALUES (MIRVO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, :id_integracao_recurso, :datahora, "
            ":identificador, :chave, :situacao, :json_envio, :json_retorno, :mensagem_retorno, USER, "
            "SYSDATE)"));
        // "dd/mm/yyyy  hh:mm:ss": the caller's local time, two blanks between date and time.
        const QDateTime when =
            QDateTime::fromString(entry.dataHora.simplified(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        call.setParameterType(QStringLiteral("datahora"), FieldType::DateTime);
        call.setParameter(QStringLiteral("datahora"), when.isValid() ? QVariant(when) : QVariant());
    }
    // The QVariant-typed fields get an explicit parameter type; the QString fields are bound
    // without one.
    call.setParameterType(QStringLiteral("id_integracao_recurso"), FieldType::Integer);
    call.setParameter(QStringLiteral("id_integracao_recurso"), entry.idIntegracaoRecurso);
    call.setParameter(QStringLiteral("identificador"), entry.identificador);
    call.setParameterType(QStringLiteral("chave"), FieldType::Integer);
    call.setParameter(QStringLiteral("chave"), entry.chave);
    call.setParameter(QStringLiteral("situacao"), entry.situacao);
    call.setParameter(QStringLiteral("json_envio"), entry.jsonEnvio);
    call.setParameterType(QStringLiteral("json_retorno"), FieldType::String);
    call.setParameter(QStringLiteral("json_retorno"), entry.jsonRetorno);
    call.setParameter(QStringLiteral("mensagem_retorno"), entry.mensagemRetorno);
    call.execute();
}

// The date is bound as midnight of that day. A NULL result comes back as an invalid QVariant.
QVariant ServerRoutines::procedenciaRebaixadaCamara(qint64 idCamara, const QDate& dataAbate,
                                                    const QString& banda)
{
    SqlStatement q(connection_,
                   QStringLiteral("SELECT MIRVO_PEC.pkg_historico_anomalia.procedencia_rebaixada_camara("
                                  ":ID_CAMARA, :DATA_ABATE, :BANDA) ID_DESTINO_ABATE FROM DUAL"));
    q.setParameter(QStringLiteral("ID_CAMARA"), idCamara);
    q.setParameterType(QStringLiteral("DATA_ABATE"), FieldType::DateTime);
    q.setParameter(QStringLiteral("DATA_ABATE"), dayOf(dataAbate));
    q.setParameter(QStringLiteral("BANDA"), banda);
    return q.scalar().value_or(QVariant());
}

} // namespace mirvo::db
