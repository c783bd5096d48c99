/*
 * Declares the production schema's tables: production lines, per-workstation device settings,
 * label template packages and their files, a print log, and the cold-store positions of labelled
 * pieces. parametroBalanca builds the one wide settings table apart, and pcpTables places it in
 * the list. These tables reference MIRVO_FIS.EMPRESA and MIRVO_MAT.ENDERECO_ALMOXARIFADO, so this
 * group runs after otherTables and matTables. MIRVO.V_POSICAO_ETIQUETA is later built over
 * POSICAO_ETIQUETA.
 */
#include "database/SuiteSchemaParts.h"

namespace mirvo::db::schema::parts {

namespace {

// One row per company and workstation: attached serial devices, label printer ports and station flags.
QString parametroBalanca()
{
    // The scale's serial line is described by BITS_SEGUNDOS, BITS_DADOS, BITS_PARADA, PARIDADE and
    // CONTROLE_FLUXO. Each reader repeats that set with the suffix _LEITOR, _LEITOR_2 or
    // _LEITOR_PH, and ATIVA_LEITOR_2 and UTILIZA_LEITOR_PH switch the second and pH readers on.
    // Stop bits are NUMERIC(3,1), so a value such as 1.5 fits. VARIACAO_VERIFICACAO_PESO keeps
    // three decimals. Only the key, CODIGO_EMPRESA and ESTACAO are NOT NULL, so every device
    // setting may be left unset.
    return QStringLiteral("CREATE TABLE MIRVO_PCP.PARAMETRO_BALANCA ("
                          "ID_PARAMETRO_BALANCA INTEGER NOT NULL PRIMARY KEY, "
                          "CODIGO_EMPRESA INTEGER NOT NULL REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
                          "ESTACAO VARCHAR(100) NOT NULL, "
                          "ARMAZENA_BUFFER INTEGER, "
                          "BALANCA VARCHAR(60), "
                          "PORTA VARCHAR(30), "
                          "SLEEP INTEGER, "
                          "CARACTER_ESTAB VARCHAR(5), "
                          "CARACTER_ZERADA VARCHAR(5), "
                          "MASCARA_STRING_PESO VARCHAR(60), "
                          "UTILIZA_ESTABILIZACAO_BALANCA INTEGER, "
                          "UTILIZA_ESTABILIZACAO_BALANCAO INTEGER, "
                          "TAMANHO_STRING INTEGER, "
                          "NUMERO_DECIMAIS INTEGER, "
                          "INICIO_STRING INTEGER, "
                          "FIM_STRING INTEGER, "
                          "POSICOES_PESO INTEGER, "
                          "POSICOES_ESTAB INTEGER, "
                          "QUANTIDADE_VERIFICACAO_PESO INTEGER, "
                          "VARIACAO_VERIFICACAO_PESO NUMERIC(10,3), "
                          "BITS_SEGUNDOS INTEGER, "
                          "BITS_DADOS INTEGER, "
                          "BITS_PARADA NUMERIC(3,1), "
                          "PARIDADE VARCHAR(20), "
                          "CONTROLE_FLUXO VARCHAR(20), "
                          "PORTA_LEITOR VARCHAR(30), "
                          "TIPO_LEITOR VARCHAR(1), "
                          "STRING_INICIO_LEITOR VARCHAR(20), "
                          "STRING_FIM_LEITOR VARCHAR(20), "
                          "BITS_SEGUNDOS_LEITOR INTEGER, "
                          "BITS_DADOS_LEITOR INTEGER, "
                          "BITS_PARADA_LEITOR NUMERIC(3,1), "
                          "PARIDADE_LEITOR VARCHAR(20), "
                          "CONTROLE_FLUXO_LEITOR VARCHAR(20), "
                          "ENVIAR_FEEDBACK_LEITOR_SERIAL INTEGER, "
                          "ATIVA_LEITOR_2 INTEGER, "
                          "PORTA_LEITOR_2 VARCHAR(30), "
                          "TIPO_LEITOR_2 VARCHAR(1), "
                          "STRING_INICIO_LEITOR_2 VARCHAR(20), "
                          "STRING_FIM_LEITOR_2 VARCHAR(20), "
                          "BITS_SEGUNDOS_LEITOR_2 INTEGER, "
                          "BITS_DADOS_LEITOR_2 INTEGER, "
                          "BITS_PARADA_LEITOR_2 NUMERIC(3,1), "
                          "PARIDADE_LEITOR_2 VARCHAR(20), "
                          "CONTROLE_FLUXO_LEITOR_2 VARCHAR(20), "
                          "ENV_FEEDBACK_LEITOR_SERIAL_2 INTEGER, "
                          "PORTA_LEITOR_PH VARCHAR(30), "
                          "TIPO_LEITOR_PH VARCHAR(1), "
                          "BITS_SEGUNDOS_LEITOR_PH INTEGER, "
                          "BITS_DADOS_LEITOR_PH INTEGER, "
                          "BITS_PARADA_LEITOR_PH NUMERIC(3,1), "
                          "PARIDADE_LEITOR_PH VARCHAR(20), "
                          "CONTROLE_FLUXO_LEITOR_PH VARCHAR(20), "
                          "UTILIZA_LEITOR_PH INTEGER, "
                          "STRING_INICIO_LEITOR_PH VARCHAR(20), "
                          "STRING_FIM_LEITOR_PH VARCHAR(20), "
                          "TAMANHO_MEDICAO_PH INTEGER, "
                          "POSICAO_INICIO_MEDICAO_PH INTEGER, "
                          "NUMERO_DECIMAIS_MEDICAO_PH INTEGER, "
                          "USA_SPOOL_IMPRESSAO_ETIQUETA INTEGER, "
                          "TERMINAL_SEM_PORTA_SERIAL INTEGER, "
                          "TERMINAL_DIF INTEGER, "
                          "QTDE_IMPRESSORAS_ESTACAO INTEGER, "
                          "PORTA_IMPRESSORA_1 VARCHAR(30), "
                          "PORTA_IMPRESSORA_2 VARCHAR(30), "
                          "RESOLUCAO_IMPRESSORA_ZEBRA VARCHAR(1))");
}

} // namespace

// The list is in dependency order: PACOTE_GRF precedes ARQUIVOS_GRF, whose ID_PACOTE_GRF is NOT
// NULL and references it, so every file belongs to a package. ARQUIVOS_GRF_IMPRESSAO copies the
// package description and file name into its own columns, so a print log row still reads in full
// after its file is gone.
QStringList pcpTables()
{
    // UTILIZA_PLANO_ARMAZENAGEM defaults to 0. LIBERADO_SAIDA defaults to 0, so a new position is
    // not released for leaving until set. ID_ENDERECO_ALMOXARIFADO is nullable, so a position row
    // can exist before its address. The view MIRVO.V_POSICAO_ETIQUETA selects ID_ORIGEM, TIPO,
    // DATA_ABATE and LIBERADO_SAIDA, so renaming any of them makes the view's creation fail.
    // ARQUIVOS_GRF_IMPRESSAO's key has no default; MIRVO_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO is among
    // the suite's sequence names.
    return {
        QStringLiteral("CREATE TABLE MIRVO_PCP.LINHA_PRODUCAO ("
                       "ID_LINHA_PRODUCAO INTEGER NOT NULL PRIMARY KEY, "
                       "CODIGO_EMPRESA INTEGER NOT NULL REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "UTILIZA_PLANO_ARMAZENAGEM INTEGER DEFAULT 0, "
                       "ATIVO INTEGER DEFAULT 1)"),
        parametroBalanca(),
        QStringLiteral("CREATE TABLE MIRVO_PCP.PACOTE_GRF ("
                       "ID_PACOTE_GRF INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL)"),
        QStringLiteral("CREATE TABLE MIRVO_PCP.ARQUIVOS_GRF ("
                       "ID_ARQUIVOS_GRF INTEGER NOT NULL PRIMARY KEY, "
                       "ID_PACOTE_GRF INTEGER NOT NULL REFERENCES MIRVO_PCP.PACOTE_GRF (ID_PACOTE_GRF), "
                       "NOME_ARQUIVO VARCHAR(200) NOT NULL, "
                       "ARQUIVO TEXT)"),
        // One row per GRF file sent to a printer. The file id stays without a foreign key so that the
        // log survives the removal of a file from its package.
        QStringLiteral("CREATE TABLE MIRVO_PCP.ARQUIVOS_GRF_IMPRESSAO ("
                       "ID_ARQUIVOS_GRF_IMPRESSAO INTEGER NOT NULL PRIMARY KEY, "
                       "ID_ARQUIVOS_GRF INTEGER, "
                       "DESCRICAO_PACOTE VARCHAR(100), "
                       "NOME_ARQUIVO VARCHAR(200), "
                       "DATA_IMPRESSAO TIMESTAMP(0), "
                       "USUARIO_IMPRESSAO VARCHAR(30), "
                       "ESTACAO_TRABALHO VARCHAR(100), "
                       "PORTA_IMPRESSAO VARCHAR(30))"),
        // Positions of labelled pieces in the cold store until they leave it. TIPO 'G' (or null) is a
        // carcass piece whose ID_ORIGEM is the carcass weighing (MIRVO_PEC.CARCACA_PESAGEM); other types
        // name pieces of other origins, so ID_ORIGEM carries no foreign key.
        QStringLiteral("CREATE TABLE MIRVO_PCP.POSICAO_ETIQUETA ("
                       "ID_POSICAO_ETIQUETA INTEGER NOT NULL PRIMARY KEY, "
                       "TIPO VARCHAR(1), "
                       "ID_ORIGEM INTEGER NOT NULL, "
                       "DATA_ABATE TIMESTAMP(0), "
                       "ID_ENDERECO_ALMOXARIFADO INTEGER "
                       "REFERENCES MIRVO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO), "
                       "DATA_POSICAO TIMESTAMP(0), "
                       "LIBERADO_SAIDA INTEGER DEFAULT 0, "
                       "DATA_LIBERACAO_SAIDA TIMESTAMP(0), "
                       "USUARIO_LIBERACAO_SAIDA VARCHAR(30))"),
    };
}

} // namespace mirvo::db::schema::parts
