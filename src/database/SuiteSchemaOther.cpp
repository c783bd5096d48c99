/*
 * Declares the suite-wide tables: companies, staff, configuration, scratch lists for IN clauses
 * and the audit log. They come first among the suite's tables because later ones, such as
 * MIRVO_MAT.ALMOXARIFADO and MIRVO_PCP.LINHA_PRODUCAO, reference MIRVO_FIS.EMPRESA.
 */
#include "database/SuiteSchemaParts.h"

namespace mirvo::db::schema::parts {

// EMPRESA precedes FUNCIONARIO, whose CODIGO_EMPRESA references it. That column is nullable, so a
// staff member may have no company.
QStringList otherTables()
{
    // CLAUSULA_IN has no primary key, so any number of rows may share one CHAVE. On PostgreSQL,
    // viewsAndFunctions later sets LOG_MIRVO.ID_LOG_MIRVO to default from mirvo.sq_log_mirvo.
    return {
        QStringLiteral("CREATE TABLE MIRVO_FIS.EMPRESA ("
                       "CODIGO_EMPRESA INTEGER NOT NULL PRIMARY KEY, "
                       "RAZAO_SOCIAL VARCHAR(100) NOT NULL, "
                       "NOME_FANTASIA VARCHAR(100), "
                       "CGC VARCHAR(20), "
                       "INSCRICAO_ESTADUAL VARCHAR(20), "
                       "CIDADE VARCHAR(60), "
                       "UF VARCHAR(2), "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_RH.FUNCIONARIO ("
                       "ID_FUNCIONARIO INTEGER NOT NULL PRIMARY KEY, "
                       "CODIGO_EMPRESA INTEGER REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
                       "NOME VARCHAR(100) NOT NULL, "
                       "USERNAME VARCHAR(30), "
                       "PERMITE_DIGIT_MANUAL_CRACHA INTEGER DEFAULT 0, "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO.CONFIG_MIRVO ("
                       "ID_CONFIG INTEGER NOT NULL PRIMARY KEY, "
                       "TIPO_SEQUENCIA_ABATE VARCHAR(1), "
                       "ATIVA_LOG_AUDITORIA INTEGER, "
                       "CODIGO_PAIS_EMPRESA VARCHAR(10))"),
        // Scratch lists for IN clauses: rows grouped under a key, no identity of their own.
        QStringLiteral("CREATE TABLE MIRVO.CLAUSULA_IN ("
                       "CHAVE INTEGER NOT NULL, "
                       "NUMERO NUMERIC(20,6), "
                       "DATA TIMESTAMP(0), "
                       "CARACTER VARCHAR(4000))"),
        // The key is filled by the database (sequence MIRVO.SQ_LOG_MIRVO); the audit insert names only
        // the five columns it knows.
        QStringLiteral("CREATE TABLE MIRVO.LOG_MIRVO ("
                       "ID_LOG_MIRVO INTEGER NOT NULL PRIMARY KEY, "
                       "USUARIO VARCHAR(30), "
                       "DATA TIMESTAMP(0), "
                       "FORM VARCHAR(100), "
                       "ACTION VARCHAR(30), "
                       "OBSERVACAO VARCHAR(4000))"),
    };
}

} // namespace mirvo::db::schema::parts
