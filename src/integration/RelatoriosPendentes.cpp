/*
 * Wraps this station's rows in INTEGRACAO_PENDENTE. inclui adds reports, and lista and conta read
 * them. The sender takes a report with reserva, then either calls remove on acceptance or calls
 * registraFalha and libera on failure. Reads filter by the station given at construction, and
 * changes target a single row id. No statement here begins or commits a transaction, so each one
 * follows the connection's own transaction state.
 */
#include "integration/RelatoriosPendentes.h"

#include "database/SqlStatement.h"

#include <QDateTime>

namespace mirvo::integration {

RelatoriosPendentes::RelatoriosPendentes(db::Connection& conexao, QString estacao)
    : conexao_(conexao), estacao_(std::move(estacao))
{
}

void RelatoriosPendentes::inclui(const std::vector<RelatorioPendente>& relatorios)
{
    db::SqlStatement q(
        conexao_,
        QStringLiteral(
            "INSERT INTO MIRVO_MAT.INTEGRACAO_PENDENTE (ID_INTEGRACAO_PENDENTE, ESTACAO, CODIGO_EMPRESA, "
            "ID_INTEGRACAO_API, TIPO_INTEGRACAO, IDENTIFICADOR, JSON_ENVIO, ID_REGISTRO_ABATE, "
            "DATA_INCLUSAO, TENTATIVAS) VALUES (MIRVO_MAT.SQ_INTEGRACAO_PENDENTE.NEXTVAL, :ESTACAO, "
            ":CODIGO_EMPRESA, :ID_INTEGRACAO_API, :TIPO_INTEGRACAO, :IDENTIFICADOR, :JSON_ENVIO, "
            ":ID_REGISTRO_ABATE, SYSDATE, 0)"));
    // Declared Integer once before the loop, because idRegistroAbate is a QVariant that may be
    // null for a report with no carcass.
    q.setParameterType(QStringLiteral("ID_REGISTRO_ABATE"), db::FieldType::Integer);
    // One statement is reused for every report; ids come from the sequence, and TENTATIVAS starts
    // at 0.
    for (const RelatorioPendente& r : relatorios) {
        q.setParameter(QStringLiteral("ESTACAO"), estacao_);
        q.setParameter(QStringLiteral("CODIGO_EMPRESA"), r.codigoEmpresa);
        q.setParameter(QStringLiteral("ID_INTEGRACAO_API"), r.idApi);
        q.setParameter(QStringLiteral("TIPO_INTEGRACAO"), static_cast<int>(r.tipo));
        q.setParameter(QStringLiteral("IDENTIFICADOR"), r.identificador);
        q.setParameter(QStringLiteral("JSON_ENVIO"), r.payload);
        q.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), r.idRegistroAbate);
        q.execute();
    }
}

std::vector<RelatorioPendente> RelatoriosPendentes::lista()
{
    // Ordering by the sequence id is what gives the sender oldest-first sending and in-order
    // reports for each carcass.
    db::SqlStatement q(
        conexao_, QStringLiteral("SELECT ID_INTEGRACAO_PENDENTE, CODIGO_EMPRESA, ID_INTEGRACAO_API, "
                                 "TIPO_INTEGRACAO, IDENTIFICADOR, JSON_ENVIO, ID_REGISTRO_ABATE, TENTATIVAS "
                                 "FROM MIRVO_MAT.INTEGRACAO_PENDENTE WHERE ESTACAO = :ESTACAO "
                                 "ORDER BY ID_INTEGRACAO_PENDENTE"));
    q.setParameter(QStringLiteral("ESTACAO"), estacao_);
    q.execute();
    std::vector<RelatorioPendente> relatorios;
    while (q.next()) {
        RelatorioPendente r;
        r.id = q.value(0).toLongLong();
        r.codigoEmpresa = q.value(1).toInt();
        r.idApi = q.value(2).toInt();
        r.tipo = static_cast<TIntegracao>(q.value(3).toInt());
        r.identificador = q.value(4).toString();
        r.payload = q.value(5).toString();
        // Kept as a raw QVariant so a null stays null, which the sender reads as no carcass.
        r.idRegistroAbate = q.value(6);
        r.tentativas = q.value(7).toInt();
        relatorios.push_back(std::move(r));
    }
    return relatorios;
}

int RelatoriosPendentes::conta()
{
    db::SqlStatement q(conexao_, QStringLiteral("SELECT COUNT(*) FROM MIRVO_MAT.INTEGRACAO_PENDENTE WHERE "
                                                "ESTACAO = :ESTACAO"));
    q.setParameter(QStringLiteral("ESTACAO"), estacao_);
    // No result counts as 0.
    return q.scalar().value_or(0).toInt();
}

bool RelatoriosPendentes::reserva(qint64 id, const QString& remetente, qint64 ateMs)
{
    // Taken when the row is free, already held by this sender, or its hold has run out. If sender
    // A holds until T+60000, sender B gets 0 rows at T+30000 and takes the row at T+61000. Both
    // times are client clock milliseconds.
    db::SqlStatement q(
        conexao_, QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_PENDENTE SET EM_ENVIO = :REMETENTE, "
                                 "EM_ENVIO_ATE = :ATE WHERE ID_INTEGRACAO_PENDENTE = :ID AND "
                                 "(EM_ENVIO IS NULL OR EM_ENVIO = :REMETENTE OR EM_ENVIO_ATE < :AGORA)"));
    q.setParameterType(QStringLiteral("ATE"), db::FieldType::Integer);
    q.setParameterType(QStringLiteral("AGORA"), db::FieldType::Integer);
    q.setParameter(QStringLiteral("REMETENTE"), remetente);
    q.setParameter(QStringLiteral("ATE"), ateMs);
    q.setParameter(QStringLiteral("AGORA"), QDateTime::currentMSecsSinceEpoch());
    q.setParameter(QStringLiteral("ID"), id);
    q.execute();
    // True only when exactly the one row was updated.
    return q.rowsAffected() == 1;
}

void RelatoriosPendentes::libera(qint64 id)
{
    // Clears the hold whoever holds it.
    db::SqlStatement q(conexao_, QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_PENDENTE SET EM_ENVIO = NULL, "
                                                "EM_ENVIO_ATE = NULL WHERE ID_INTEGRACAO_PENDENTE = :ID"));
    q.setParameter(QStringLiteral("ID"), id);
    q.execute();
}

void RelatoriosPendentes::remove(qint64 id)
{
    db::SqlStatement q(conexao_, QStringLiteral("DELETE FROM MIRVO_MAT.INTEGRACAO_PENDENTE WHERE "
                                                "ID_INTEGRACAO_PENDENTE = :ID"));
    q.setParameter(QStringLiteral("ID"), id);
    q.execute();
}

void RelatoriosPendentes::registraFalha(qint64 id, const QString& falha)
{
    db::SqlStatement q(conexao_,
                       QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_PENDENTE SET TENTATIVAS = TENTATIVAS + 1, "
                                      "ULTIMA_FALHA = :FALHA WHERE ID_INTEGRACAO_PENDENTE = :ID"));
    // The failure text is cut to 2000 characters.
    q.setParameter(QStringLiteral("FALHA"), falha.left(2000));
    q.setParameter(QStringLiteral("ID"), id);
    q.execute();
}

} // namespace mirvo::integration
