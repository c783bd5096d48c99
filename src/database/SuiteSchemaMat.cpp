/*
 * Declares the materials schema's tables: cattle suppliers, warehouses, cold chambers and the
 * storage addresses inside them, the history of address blocks with their reasons, and the
 * integration APIs with their resources and call log. Each entry is one CREATE TABLE statement
 * with schema-qualified upper-case names. ALMOXARIFADO references MIRVO_FIS.EMPRESA, so this group
 * must run after otherTables. Later groups reference these tables, for example
 * MIRVO_PCP.POSICAO_ETIQUETA referencing ENDERECO_ALMOXARIFADO, so this group must also run before
 * them.
 */
#include "database/SuiteSchemaParts.h"

namespace mirvo::db::schema::parts {

// The list is in dependency order. ALMOXARIFADO and CAMARA come before ENDERECO_ALMOXARIFADO,
// which references both. ENDERECO_ALMOXARIFADO and MOTIVO_BLOQUEIO_ENDERECO come before
// HISTORICO_BLOQUEIO_ENDERECO. INTEGRACAO_API comes before INTEGRACAO_RECURSO. Moving a referrer
// above its target makes its CREATE fail on PostgreSQL, which requires the referenced table to
// exist.
QStringList matTables()
{
    // ATIVO defaults to 1, so a row inserted without it counts as active, while ALOCADO defaults
    // to 0. ENDERECO_ALMOXARIFADO.ID_CAMARA is nullable, so an address need not lie in a chamber.
    // A block history row must carry TIPO and DATA but may have no reason. TIMESTAMP(0) columns
    // keep whole seconds. INTEGRACAO_LOG's key has no default here; MIRVO_MAT.SQ_INTEGRACAO_LOG is
    // among the suite's sequence names.
    return {
        // Suppliers of cattle (producers, people or companies) behind the purchase orders.
        QStringLiteral("CREATE TABLE MIRVO_MAT.FORNECEDOR ("
                       "ID_FORNECEDOR INTEGER NOT NULL PRIMARY KEY, "
                       "NOME VARCHAR(100) NOT NULL, "
                       "TIPO_PESSOA VARCHAR(1), "
                       "CPF_CNPJ VARCHAR(20), "
                       "RG_INSCRICAO VARCHAR(20), "
                       "RG_ORGAO_EMISSOR VARCHAR(20), "
                       "DATA_NASCIMENTO TIMESTAMP(0), "
                       "ENDERECO VARCHAR(100), "
                       "CIDADE VARCHAR(60), "
                       "UF VARCHAR(2), "
                       "CEP VARCHAR(10), "
                       "E_MAIL VARCHAR(100), "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_MAT.ALMOXARIFADO ("
                       "CODIGO_ALMOXARIFADO INTEGER NOT NULL PRIMARY KEY, "
                       "CODIGO_EMPRESA INTEGER NOT NULL REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_MAT.CAMARA ("
                       "ID_CAMARA INTEGER NOT NULL PRIMARY KEY, "
                       "NUMERO_CAMARA INTEGER, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "CAPACIDADE INTEGER, "
                       "SEQUENCIA_ARMAZENAGEM INTEGER, "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_MAT.ENDERECO_ALMOXARIFADO ("
                       "ID_ENDERECO_ALMOXARIFADO INTEGER NOT NULL PRIMARY KEY, "
                       "CODIGO_ALMOXARIFADO INTEGER NOT NULL "
                       "REFERENCES MIRVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO), "
                       "ID_CAMARA INTEGER REFERENCES MIRVO_MAT.CAMARA (ID_CAMARA), "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "BUSCA VARCHAR(100), "
                       "ALOCADO INTEGER DEFAULT 0, "
                       "TIPO_ENDERECO VARCHAR(1), "
                       "NUMERO_POSICOES INTEGER, "
                       "MODO_ARMAZENAGEM VARCHAR(1), "
                       "PERMITE_MISTURAR_PRODUTOS INTEGER, "
                       "SITUACAO VARCHAR(1), "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_MAT.MOTIVO_BLOQUEIO_ENDERECO ("
                       "ID_MOTIVO_BLOQUEIO_ENDERECO INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_MAT.HISTORICO_BLOQUEIO_ENDERECO ("
                       "ID_HISTORICO_BLOQUEIO_ENDERECO INTEGER NOT NULL PRIMARY KEY, "
                       "ID_ENDERECO_ALMOXARIFADO INTEGER NOT NULL "
                       "REFERENCES MIRVO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO), "
                       "ID_MOTIVO_BLOQUEIO_ENDERECO INTEGER "
                       "REFERENCES MIRVO_MAT.MOTIVO_BLOQUEIO_ENDERECO (ID_MOTIVO_BLOQUEIO_ENDERECO), "
                       "TIPO VARCHAR(1) NOT NULL, "
                       "DATA TIMESTAMP(0) NOT NULL, "
                       "USUARIO VARCHAR(30), "
                       "OBSERVACAO VARCHAR(500))"),
        QStringLiteral("CREATE TABLE MIRVO_MAT.INTEGRACAO_API ("
                       "ID_INTEGRACAO_API INTEGER NOT NULL PRIMARY KEY, "
                       "NOME VARCHAR(60) NOT NULL, "
                       "USUARIO VARCHAR(100), "
                       "SENHA VARCHAR(500), "
                       "URL VARCHAR(500), "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_MAT.INTEGRACAO_RECURSO ("
                       "ID_INTEGRACAO_RECURSO INTEGER NOT NULL PRIMARY KEY, "
                       "ID_INTEGRACAO_API INTEGER NOT NULL "
                       "REFERENCES MIRVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API), "
                       "NOME_RECURSO VARCHAR(100) NOT NULL, "
                       "STORED_PROCEDURE VARCHAR(500), "
                       "DESCRICAO VARCHAR(200))"),
        // The integration log that MIRVO_MAT.pkg_integracao_log.inserir_log_vandorix writes. The resource
        // id is kept without a foreign key: a call whose resource was not found is logged with 0.
        QStringLiteral("CREATE TABLE MIRVO_MAT.INTEGRACAO_LOG ("
                       "ID_INTEGRACAO_LOG INTEGER NOT NULL PRIMARY KEY, "
                       "ID_INTEGRACAO_RECURSO INTEGER, "
                       "DATA_HORA TIMESTAMP(0), "
                       "IDENTIFICADOR VARCHAR(500), "
                       "CHAVE INTEGER, "
                       "SITUACAO VARCHAR(30), "
                       "JSON_ENVIO TEXT, "
                       "JSON_RETORNO TEXT, "
                       "MENSAGEM_RETORNO TEXT, "
                       "USUARIO VARCHAR(30), "
                       "DATA_REGISTRO TIMESTAMP(0))"),
    };
}

} // namespace mirvo::db::schema::parts
