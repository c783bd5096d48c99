/*
 * Produces the CREATE TABLE statements of the MIRVO_VEN tables as strings, without running them.
 * The list is in dependency order: LAYOUT_EXP precedes LAYOUT_EXP_REGISTRO, which precedes
 * LAYOUT_EXP_CAMPO, and LAYOUT_EXP_GRF also needs MIRVO_PCP.PACOTE_GRF to exist first.
 */
#include "database/SuiteSchemaParts.h"

namespace mirvo::db::schema::parts {

// MIRVO_PEC.ESPECIE_GADO and MIRVO_PEC.PARAMETROS reference PRODUTO and LAYOUT_EXP, so these
// statements have to run before those of pecTables().
QStringList venTables()
{
    // A layout owns ordered records and each record ordered fields; ORDEM is NOT NULL but not
    // unique, so two entries may share an ORDEM. CONTEUDO holds up to 4000 characters per field
    // while the label bodies are TEXT. LAYOUT_EXP_GRF's composite key links a layout to a graphics
    // package at most once.
    return {
        QStringLiteral("CREATE TABLE MIRVO_VEN.PRODUTO ("
                       "SEQUENCIAL_PRODUTO INTEGER NOT NULL PRIMARY KEY, "
                       "CODIGO_PRODUTO VARCHAR(30) NOT NULL, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "UNIDADE VARCHAR(6), "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_VEN.LAYOUT_EXP ("
                       "ID_LAYOUT_EXP INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100), "
                       "SQL TEXT, "
                       "NOVO_LAYOUT INTEGER DEFAULT 0, "
                       "LAYOUT_ETIQUETA TEXT, "
                       "LAYOUT_ETIQUETA_300DPI TEXT, "
                       "LAYOUT_ETIQUETA_600DPI TEXT, "
                       "ATIVO INTEGER DEFAULT 1, "
                       "DATA_UTILIZACAO TIMESTAMP(0))"),
        QStringLiteral("CREATE TABLE MIRVO_VEN.LAYOUT_EXP_REGISTRO ("
                       "ID_LAYOUT_EXP_REGISTRO INTEGER NOT NULL PRIMARY KEY, "
                       "ID_LAYOUT_EXP INTEGER NOT NULL REFERENCES MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP), "
                       "ORDEM INTEGER NOT NULL, "
                       "DESCRICAO VARCHAR(100))"),
        QStringLiteral("CREATE TABLE MIRVO_VEN.LAYOUT_EXP_CAMPO ("
                       "ID_LAYOUT_EXP_CAMPO INTEGER NOT NULL PRIMARY KEY, "
                       "ID_LAYOUT_EXP_REGISTRO INTEGER NOT NULL "
                       "REFERENCES MIRVO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO), "
                       "ORDEM INTEGER NOT NULL, "
                       "TIPO VARCHAR(1), "
                       "FORMATO VARCHAR(60), "
                       "TAMANHO INTEGER, "
                       "CONTEUDO VARCHAR(4000), "
                       "NOME VARCHAR(100))"),
        // Graphics packages a layout needs on the printer.
        QStringLiteral("CREATE TABLE MIRVO_VEN.LAYOUT_EXP_GRF ("
                       "ID_LAYOUT_EXP INTEGER NOT NULL REFERENCES MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP), "
                       "ID_PACOTE_GRF INTEGER NOT NULL REFERENCES MIRVO_PCP.PACOTE_GRF (ID_PACOTE_GRF), "
                       "PRIMARY KEY (ID_LAYOUT_EXP, ID_PACOTE_GRF))"),
    };
}

} // namespace mirvo::db::schema::parts
