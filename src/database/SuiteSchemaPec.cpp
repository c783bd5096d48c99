/*
 * Produces the CREATE TABLE statements of the MIRVO_PEC schema as plain strings; nothing here
 * opens a connection or runs them. Helpers in the anonymous namespace each return one group of
 * tables, and pecTables joins the groups into one list of 27 statements. The list order is a
 * dependency order: every REFERENCES to another MIRVO_PEC table points at a statement earlier in
 * the list, so running the list front to back never names a table before it exists. References
 * into MIRVO_VEN, MIRVO_FIS, MIRVO_MAT and MIRVO_PCP need those tables in place before the first
 * statement runs.
 */
#include "database/SuiteSchemaParts.h"

namespace mirvo::db::schema::parts {

namespace {

// Catalogues of the livestock schema: genders, ages, species, breeds, typifications, qualities,
// destinations and their disqualification reasons, quality occurrences.
QStringList catalogues()
{
    // Twelve statements, ordered so GENERO and IDADE precede GENERO_IDADE, GENERO precedes
    // ESPECIE_GADO, and DESTINO_ABATE and MOTIVO_DESCLASSIFICACAO precede DESTINO_ABATE_MOTIVO;
    // moving one of those below its dependent makes the dependent's CREATE fail. ESPECIE_GADO also
    // needs MIRVO_VEN.PRODUTO. Every ATIVO defaults to 1, so a row inserted without it starts with
    // ATIVO = 1. MOTIVO_DESCLASSIFICACAO is keyed by its 20-character SIGLA, which is why
    // DESTINO_ABATE_MOTIVO.MOTIVO_DESCLASSIFICACAO is VARCHAR(20). DESCONTO is NUMERIC(12,2): at
    // most ten digits before the point and two after, e.g. 9999999999.99.
    return {
        QStringLiteral("CREATE TABLE MIRVO_PEC.GENERO ("
                       "ID_GENERO INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.IDADE ("
                       "ID_IDADE INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "MESES_INICIO INTEGER, "
                       "MESES_FIM INTEGER, "
                       "ATIVO INTEGER DEFAULT 1)"),
        // Age ranges allowed per gender; a gender without rows accepts every range.
        QStringLiteral("CREATE TABLE MIRVO_PEC.GENERO_IDADE ("
                       "ID_GENERO INTEGER NOT NULL REFERENCES MIRVO_PEC.GENERO (ID_GENERO), "
                       "ID_IDADE INTEGER NOT NULL REFERENCES MIRVO_PEC.IDADE (ID_IDADE), "
                       "PRIMARY KEY (ID_GENERO, ID_IDADE))"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.ESPECIE_GADO ("
                       "ID_ESPECIE_GADO INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "SEXO VARCHAR(1), "
                       "ID_GENERO INTEGER REFERENCES MIRVO_PEC.GENERO (ID_GENERO), "
                       "SEQUENCIAL_PRODUTO INTEGER REFERENCES MIRVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO), "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.RACA ("
                       "ID_RACA INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "CONTROLA_CLASSIFICACAO_RACA INTEGER DEFAULT 0, "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.TIPIFICACAO_GADO ("
                       "ID_TIPIFICACAO_GADO INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "DESCONTO NUMERIC(12,2), "
                       "SIGLA VARCHAR(10), "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.TIPIFICACAO_CARCACA ("
                       "ID_TIPIFICACAO_CARCACA INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "ATIVO INTEGER DEFAULT 1)"),
        // ID_CLASSIFICACAO is the grade the automatic grading reports for this quality.
        QStringLiteral("CREATE TABLE MIRVO_PEC.QUALIDADE_CARCACA ("
                       "ID_QUALIDADE_CARCACA INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "ID_CLASSIFICACAO INTEGER, "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.MOTIVO_DESCLASSIFICACAO ("
                       "SIGLA VARCHAR(20) NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "VISIB_ENDERECAMENTO INTEGER DEFAULT 0, "
                       "ATIVO INTEGER DEFAULT 1)"),
        // PRIORIDADE: 1 is the most demanding market; a carcass disqualified for a destination goes to one
        // of a greater priority value.
        QStringLiteral("CREATE TABLE MIRVO_PEC.DESTINO_ABATE ("
                       "ID_DESTINO_ABATE INTEGER NOT NULL PRIMARY KEY, "
                       "DESCRICAO VARCHAR(100) NOT NULL, "
                       "SIGLA VARCHAR(10), "
                       "PRIORIDADE INTEGER, "
                       "TIPO_DESTINO VARCHAR(1), "
                       "EXIGENCIA_CRONOLOGIA INTEGER DEFAULT 0, "
                       "MES_MININO_CRONOLOGIA INTEGER, "
                       "MES_MAXIMO_CRONOLOGIA INTEGER, "
                       "MOTIVO_DESCLASS_CRONOLOGIA VARCHAR(20), "
                       "ATIVO INTEGER DEFAULT 1)"),
        // Whether a reason disqualifies a carcass for a destination.
        QStringLiteral(
            "CREATE TABLE MIRVO_PEC.DESTINO_ABATE_MOTIVO ("
            "ID_DESTINO_ABATE INTEGER NOT NULL REFERENCES MIRVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE), "
            "MOTIVO_DESCLASSIFICACAO VARCHAR(20) NOT NULL "
            "REFERENCES MIRVO_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA), "
            "DESCLASSIFICA INTEGER DEFAULT 0, "
            "PRIMARY KEY (ID_DESTINO_ABATE, MOTIVO_DESCLASSIFICACAO))"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.OCORRENCIA_QUALIDADE ("
                       "ID_OCORRENCIA_QUALIDADE INTEGER NOT NULL PRIMARY KEY, "
                       "CODIGO VARCHAR(30) NOT NULL, "
                       "DESCRICAO VARCHAR(100), "
                       "ATIVO INTEGER DEFAULT 1)"),
    };
}

// Company parameters of the slaughter line, one row per company. ID_API_CLASS_AUTO_CARCACA uses 0 for
// "no grading API", so it carries no foreign key.
QString parametros()
{
    // CODIGO_EMPRESA is both primary key and foreign key, so a company has at most one row and
    // only an existing MIRVO_FIS.EMPRESA row can have one; a second insert for the same company
    // fails on the key. None of the other columns has a default, so a row inserted with only
    // CODIGO_EMPRESA leaves every setting NULL. The statement needs MIRVO_VEN.LAYOUT_EXP and,
    // through ID_QUALIDADE_CARCACA_IA, MIRVO_PEC.QUALIDADE_CARCACA, which catalogues() creates, so
    // it has to run after that group.
    return QStringLiteral(
        "CREATE TABLE MIRVO_PEC.PARAMETROS ("
        "CODIGO_EMPRESA INTEGER NOT NULL PRIMARY KEY REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
        "LAYOUT_ETIQUETA_CLASSIFICACAO INTEGER REFERENCES MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP), "
        "QUANTIDADE_ETIQUETAS INTEGER, "
        "UTILIZA_END_CLASS_FINAL INTEGER, "
        "INFORMA_GENERO_PRIMEIRO_PONTO INTEGER, "
        "MODO_CLASSIFICACAO_FINAL INTEGER, "
        "SOLICITA_SENHA_CLASS_FINAL INTEGER, "
        "MANTER_FOCO_CLASS_FINAL INTEGER, "
        "INFORMAR_IDADE_CLASSIF_FINAL INTEGER, "
        "MODO_DESCLASSIFICACAO_RASTREAB INTEGER, "
        "TOLERANCIA_MES INTEGER, "
        "UTILIZA_TOLERANCIA_DESCL_IDADE INTEGER, "
        "LOCAL_IMP_ETQ_RASTREABILIDADE INTEGER, "
        "UTILIZA_ETIQUETAS_SIMULTANEAS INTEGER, "
        "IMPRIMIR_P1_TRASEIRO INTEGER, "
        "IMPRIMIR_P1_DIANTEIRO INTEGER, "
        "IMPRIMIR_P1_PONTA_AGULHA INTEGER, "
        "IMPRIMIR_P2_TRASEIRO INTEGER, "
        "IMPRIMIR_P2_DIANTEIRO INTEGER, "
        "IMPRIMIR_P2_PONTA_AGULHA INTEGER, "
        "UTILIZA_APONTAMENTO_OCORRENCIA INTEGER, "
        "PONTO_DESCLASS_CRONOLOGIA VARCHAR(3), "
        "UTILIZA_DESCLASSIFICACAO_BANDA INTEGER, "
        "VALIDA_DESTINO_CAMARA INTEGER, "
        "VALIDA_CLASSIF_FINAL_BANDA INTEGER, "
        "CONFIRMAR_GENERO_CLAS_FINAL INTEGER, "
        "UTILIZA_CLASS_AUTO_CARCACA INTEGER, "
        "ID_API_CLASS_AUTO_CARCACA INTEGER, "
        "METODO_IDENTIFICA_ANIMAL_ABATE VARCHAR(1), "
        "ID_QUALIDADE_CARCACA_IA INTEGER REFERENCES MIRVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA), "
        "ABATE_GENERO_NAO_NEGOCIADO INTEGER)");
}

// Purchase of cattle: the rural property, the purchase order and its items, the slaughter lots.
QStringList purchases()
{
    // Four statements in dependency order: PROPRIEDADE_RURAL before ORDEM_COMPRA_GADO, which
    // references it, and the order before ITEM_ORDEM_COMPRA_GADO and LOTE_ABATE, which both
    // require an order through a NOT NULL key. The item and the lot also reference ESPECIE_GADO
    // and DESTINO_ABATE, so the group runs after catalogues(). A property needs a supplier
    // (ID_FORNECEDOR NOT NULL), while an order may leave supplier, property and production line
    // NULL. VALOR_UNITARIO is NUMERIC(14,2): up to twelve digits before the point and two after.
    // DATA_COMPRA and DATA_ABATE are TIMESTAMP(0), so they carry no fractional seconds.
    return {
        QStringLiteral("CREATE TABLE MIRVO_PEC.PROPRIEDADE_RURAL ("
                       "ID_PROPRIEDADE_RURAL INTEGER NOT NULL PRIMARY KEY, "
                       "ID_FORNECEDOR INTEGER NOT NULL REFERENCES MIRVO_MAT.FORNECEDOR (ID_FORNECEDOR), "
                       "NOME VARCHAR(100) NOT NULL, "
                       "CNPJ VARCHAR(20), "
                       "INSCRICAO_PRODUTOR VARCHAR(20), "
                       "NUMERO_CAR VARCHAR(60), "
                       "INCRA VARCHAR(30), "
                       "NIRF VARCHAR(30), "
                       "ENDERECO VARCHAR(100), "
                       "CIDADE VARCHAR(60), "
                       "UF VARCHAR(2), "
                       "CEP VARCHAR(10), "
                       "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.ORDEM_COMPRA_GADO ("
                       "ID_ORDEM_COMPRA_GADO INTEGER NOT NULL PRIMARY KEY, "
                       "CODIGO_EMPRESA INTEGER NOT NULL REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
                       "ID_FORNECEDOR INTEGER REFERENCES MIRVO_MAT.FORNECEDOR (ID_FORNECEDOR), "
                       "ID_PROPRIEDADE_RURAL INTEGER "
                       "REFERENCES MIRVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL), "
                       "ID_LINHA_PRODUCAO INTEGER REFERENCES MIRVO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO), "
                       "DATA_COMPRA TIMESTAMP(0), "
                       "QUANTIDADE INTEGER)"),
        QStringLiteral(
            "CREATE TABLE MIRVO_PEC.ITEM_ORDEM_COMPRA_GADO ("
            "ID_ITEM_ORDEM_COMPRA_GADO INTEGER NOT NULL PRIMARY KEY, "
            "ID_ORDEM_COMPRA_GADO INTEGER NOT NULL "
            "REFERENCES MIRVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO), "
            "ID_ESPECIE_GADO INTEGER NOT NULL REFERENCES MIRVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO), "
            "QUANTIDADE INTEGER, "
            "VALOR_UNITARIO NUMERIC(14,2))"),
        // SEQUENCIA is the lot's number in the day's slaughter schedule; SEQUENCIA_INICIAL the slaughter
        // sequence of its first animal and QUANTIDADE its head count.
        QStringLiteral("CREATE TABLE MIRVO_PEC.LOTE_ABATE ("
                       "ID_LOTE_ABATE INTEGER NOT NULL PRIMARY KEY, "
                       "ID_ORDEM_COMPRA_GADO INTEGER NOT NULL "
                       "REFERENCES MIRVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO), "
                       "CODIGO_EMPRESA INTEGER REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
                       "NUMERO_LOTE INTEGER, "
                       "SEQUENCIA INTEGER, "
                       "DATA_ABATE TIMESTAMP(0), "
                       "ID_DESTINO_ABATE INTEGER REFERENCES MIRVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE), "
                       "QUANTIDADE INTEGER, "
                       "SEQUENCIA_INICIAL INTEGER, "
                       "CURRAIS VARCHAR(60))"),
    };
}

// Weighing: weight classes, nomenclatures, the animal documents, the carcass weighings.
// Ids that the scale writes as 0 for "none" (class, addresses, warehouse) carry no foreign key.
QStringList weighings()
{
    // Five statements. CARCACA_PESAGEM needs LOTE_ABATE from purchases(), and
    // CARCACA_PESAGEM_VANDORIX needs CARCACA_PESAGEM, so that pair stays in this order and after
    // purchases(). Besides the ids named above, CARCACA_PESAGEM's species, typification, quality
    // and age columns and NOMENCLATURA_ABATE.ID_CLASSIFICACAO_PESAGEM have no foreign key either,
    // so a join from them to a catalogue can find no row. The VANDORIX key (ID_CARCACA_PESAGEM,
    // NUMERO_LADO) allows one barcode row per side of a weighing. Weights are NUMERIC(12,3): nine
    // digits before the point and three after, e.g. 251.375.
    return {
        QStringLiteral(
            "CREATE TABLE MIRVO_PEC.CLASSIFICACAO_PESAGEM ("
            "ID_CLASSIFICACAO_PESAGEM INTEGER NOT NULL PRIMARY KEY, "
            "CODIGO_EMPRESA INTEGER NOT NULL REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
            "ID_ESPECIE_GADO INTEGER NOT NULL REFERENCES MIRVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO), "
            "DESCRICAO VARCHAR(100), "
            "PESO_INICIAL NUMERIC(12,3) NOT NULL, "
            "PESO_FINAL NUMERIC(12,3) NOT NULL, "
            "ATIVO INTEGER DEFAULT 1)"),
        QStringLiteral(
            "CREATE TABLE MIRVO_PEC.NOMENCLATURA_ABATE ("
            "ID_NOMENCLATURA_ABATE INTEGER NOT NULL PRIMARY KEY, "
            "CODIGO_EMPRESA INTEGER NOT NULL REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
            "ID_ESPECIE_GADO INTEGER REFERENCES MIRVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO), "
            "ID_IDADE INTEGER REFERENCES MIRVO_PEC.IDADE (ID_IDADE), "
            "ID_QUALIDADE_CARCACA INTEGER REFERENCES MIRVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA), "
            "ID_CLASSIFICACAO_PESAGEM INTEGER, "
            "DESCRICAO VARCHAR(100), "
            "SIGLA VARCHAR(20))"),
        // Animal identification document (DIA) with the birth date the age rules compare with.
        QStringLiteral("CREATE TABLE MIRVO_PEC.DIA ("
                       "ID_DIA INTEGER NOT NULL PRIMARY KEY, "
                       "NUMERO_DIA VARCHAR(30), "
                       "DATA_EMISSAO TIMESTAMP(0), "
                       "DATA_NASCIMENTO TIMESTAMP(0), "
                       "ID_IDADE INTEGER REFERENCES MIRVO_PEC.IDADE (ID_IDADE), "
                       "SEXO VARCHAR(1), "
                       "NUMERO_BRINCO VARCHAR(30))"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.CARCACA_PESAGEM ("
                       "ID_CARCACA_PESAGEM INTEGER NOT NULL PRIMARY KEY, "
                       "ID_LOTE_ABATE INTEGER NOT NULL REFERENCES MIRVO_PEC.LOTE_ABATE (ID_LOTE_ABATE), "
                       "DATA_PESAGEM TIMESTAMP(0), "
                       "NOME_TERMINAL VARCHAR(100), "
                       "USUARIO_PESAGEM VARCHAR(30), "
                       "PESO1 NUMERIC(12,3), "
                       "PESO2 NUMERIC(12,3), "
                       "LOCAL_PESAGEM_DIF VARCHAR(1), "
                       "ID_CLASSIFICACAO_PESAGEM INTEGER, "
                       "ID_ENDERECO_ALMOXARIFADO INTEGER, "
                       "ID_ENDERECO_ALMOXARIFADO_B INTEGER, "
                       "CODIGO_ALMOXARIFADO INTEGER, "
                       "ID_ESPECIE_GADO INTEGER, "
                       "ID_TIPIFICACAO_GADO INTEGER, "
                       "ID_TIPIFICACAO_GADO_B INTEGER, "
                       "ID_TIPIFICACAO_CARCACA INTEGER, "
                       "ID_QUALIDADE_CARCACA INTEGER, "
                       "ID_IDADE INTEGER)"),
        // Barcodes the traceability service issued for the sides of a weighed carcass.
        QStringLiteral("CREATE TABLE MIRVO_PEC.CARCACA_PESAGEM_VANDORIX ("
                       "ID_CARCACA_PESAGEM INTEGER NOT NULL "
                       "REFERENCES MIRVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM), "
                       "NUMERO_LADO INTEGER NOT NULL, "
                       "CODIGO_BARRA VARCHAR(100), "
                       "DATA_ABATE TIMESTAMP(0), "
                       "SEQUENCIAL VARCHAR(20), "
                       "NUMERO_LOTE_ABATE VARCHAR(60), "
                       "TIPO_SELO VARCHAR(30), "
                       "PESO_VIVO NUMERIC(12,3), "
                       "PESO_CARCACA NUMERIC(12,3), "
                       "PESO_PAGADORIA NUMERIC(12,3), "
                       "PRIMARY KEY (ID_CARCACA_PESAGEM, NUMERO_LADO))"),
    };
}

// The slaughter record: one row per animal, classified per side ("A", "B") or as a whole carcass.
// ID_DIA uses 0 for "no document" and MOTIVO_DESCLASSIFICACAO and ID_CLASSIFICACAO_AUTO(_B) hold codes
// of other origins, so they carry no foreign key.
QString registroAbate()
{
    // Needs LOTE_ABATE, CARCACA_PESAGEM, NOMENCLATURA_ABATE, the catalogues and
    // MIRVO_MAT.ENDERECO_ALMOXARIFADO, so it runs after weighings() and before
    // classificationTables(), whose tables reference it. Side B repeats side A's classification
    // columns with a _B or BANDA_B suffix, and PROCEDENCIA_FINAL, PROCEDENCIA_CLASSFINAL,
    // ID_CLASSIFICACAO_AUTO and the print origins come in the same pairs.
    // REGISTRO_ABATE_ESTADO_ANTERIOR mirrors many of these columns by name, so a column added or
    // renamed here has no counterpart there until it is added too. The CLASSIFICADO*, IMPRIMIU and
    // SEGUNDA_VIA flags default to 0. Only ID_REGISTRO_ABATE is unique: two rows may share a lot
    // and SEQUENCIA_ABATE.
    return QStringLiteral(
        "CREATE TABLE MIRVO_PEC.REGISTRO_ABATE ("
        "ID_REGISTRO_ABATE INTEGER NOT NULL PRIMARY KEY, "
        "CODIGO_EMPRESA INTEGER NOT NULL REFERENCES MIRVO_FIS.EMPRESA (CODIGO_EMPRESA), "
        "ID_LOTE_ABATE INTEGER NOT NULL REFERENCES MIRVO_PEC.LOTE_ABATE (ID_LOTE_ABATE), "
        "DATA_ABATE TIMESTAMP(0) NOT NULL, "
        "SEQUENCIA_ABATE INTEGER NOT NULL, "
        "CRACHA VARCHAR(30), "
        "SEXO VARCHAR(1), "
        "NUMERO_BRINCO VARCHAR(30), "
        "TAG_RFID VARCHAR(30), "
        "ID_DIA INTEGER, "
        "ID_RACA INTEGER REFERENCES MIRVO_PEC.RACA (ID_RACA), "
        "ID_ESPECIE INTEGER REFERENCES MIRVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO), "
        "ID_IDADE INTEGER REFERENCES MIRVO_PEC.IDADE (ID_IDADE), "
        "ID_TIPIFICACAO_CARCACA INTEGER REFERENCES MIRVO_PEC.TIPIFICACAO_CARCACA (ID_TIPIFICACAO_CARCACA), "
        "ID_CARCACA_PESAGEM INTEGER REFERENCES MIRVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM), "
        "ID_NOMENCLATURA_ABATE INTEGER REFERENCES MIRVO_PEC.NOMENCLATURA_ABATE (ID_NOMENCLATURA_ABATE), "
        "MOTIVO_DESCLASSIFICACAO VARCHAR(20), "
        "PROCEDENCIA_FINAL INTEGER REFERENCES MIRVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE), "
        "PROCEDENCIA_FINAL_B INTEGER REFERENCES MIRVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE), "
        "PROCEDENCIA_CLASSFINAL INTEGER REFERENCES MIRVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE), "
        "PROCEDENCIA_CLASSFINAL_B INTEGER REFERENCES MIRVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE), "
        "ID_CLASSIFICACAO_AUTO INTEGER, "
        "ID_CLASSIFICACAO_AUTO_B INTEGER, "
        "SEQUENCIA_CLASSIFICACAO INTEGER, "
        "ULTIMO_PONTO_ATUALIZADO VARCHAR(3), "
        "ULTIMA_BANDA_CLASSIFICADA VARCHAR(2), "
        // side A, or the whole carcass
        "CLASSIFICADO INTEGER DEFAULT 0, "
        "USUARIO_CLASSIFICACAO VARCHAR(30), "
        "DATA_CLASSIFICACAO TIMESTAMP(0), "
        "CLASSIFICADO_DIF INTEGER DEFAULT 0, "
        "ID_TIPIFICACAO INTEGER REFERENCES MIRVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO), "
        "ID_QUALIDADE INTEGER REFERENCES MIRVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA), "
        "ID_ENDERECO_ALMOXARIFADO INTEGER "
        "REFERENCES MIRVO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO), "
        // side B
        "CLASSIFICADO_BANDA_B INTEGER DEFAULT 0, "
        "USUARIO_CLASS_BANDA_B VARCHAR(30), "
        "DATA_CLASS_BANDA_B TIMESTAMP(0), "
        "CLASSIFICADO_DIF_BANDA_B INTEGER DEFAULT 0, "
        "ID_TIPIFICACAO_B INTEGER REFERENCES MIRVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO), "
        "ID_QUALIDADE_B INTEGER REFERENCES MIRVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA), "
        "ID_ENDERECO_ALMOXARIFADO_B INTEGER "
        "REFERENCES MIRVO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO), "
        // labels
        "IMPRIMIU INTEGER DEFAULT 0, "
        "PROCEDENCIA_IMPRESSAO INTEGER, "
        "PROCEDENCIA_IMPRESSAO_B INTEGER, "
        "SEGUNDA_VIA INTEGER DEFAULT 0, "
        "USUARIO_SEGUNDA_VIA VARCHAR(30), "
        "DATA_IMP_SEGUNDA_VIA TIMESTAMP(0), "
        "PROCEDENCIA_IMP_SEGUNDA_VIA INTEGER, "
        "PROCEDENCIA_IMP_SEGUNDA_VIA_B INTEGER)");
}

// What the final classification writes besides the record: occurrences and anomalies, the chambers'
// opening history, and the state of a record before a side was classified (read by the reversal).
QStringList classificationTables()
{
    // Four statements, all after registroAbate(): three reference REGISTRO_ABATE and
    // HISTORICO_ABERTURA_CAMARA needs MIRVO_MAT.CAMARA. Only REGISTRO_ABATE_ESTADO_ANTERIOR
    // cascades: deleting a record removes its snapshots, while, where foreign keys are enforced, a
    // record that still has occurrence or anomaly rows cannot be deleted before those, as their
    // keys have no ON DELETE action. The snapshot key (ID_REGISTRO_ABATE, BANDA) allows one row
    // per side; a second insert for the same side fails as a duplicate. Its columns carry no
    // defaults or foreign keys, so NULLs and ids copied from the record are stored as they are.
    return {
        QStringLiteral("CREATE TABLE MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA ("
                       "ID_REGISTRO_ABATE_OCORRENCIA INTEGER NOT NULL PRIMARY KEY, "
                       "ID_REGISTRO_ABATE INTEGER NOT NULL "
                       "REFERENCES MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE), "
                       "ID_OCORRENCIA_QUALIDADE INTEGER NOT NULL "
                       "REFERENCES MIRVO_PEC.OCORRENCIA_QUALIDADE (ID_OCORRENCIA_QUALIDADE), "
                       "BANDA VARCHAR(2))"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.HISTORICO_ANOMALIA ("
                       "ID_HISTORICO_ANOMALIA INTEGER NOT NULL PRIMARY KEY, "
                       "ID_REGISTRO_ABATE INTEGER NOT NULL "
                       "REFERENCES MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE), "
                       "RESULTADO_CLASSIFICACAO VARCHAR(2), "
                       "MOTIVO_DESCLASSIFICACAO VARCHAR(20), "
                       "PONTO_CONTROLE VARCHAR(3), "
                       "BANDA VARCHAR(2))"),
        QStringLiteral("CREATE TABLE MIRVO_PEC.HISTORICO_ABERTURA_CAMARA ("
                       "ID_HISTORICO_ABERTURA_CAMARA INTEGER NOT NULL PRIMARY KEY, "
                       "ID_CAMARA INTEGER NOT NULL REFERENCES MIRVO_MAT.CAMARA (ID_CAMARA), "
                       "DATA_ABATE TIMESTAMP(0) NOT NULL, "
                       "DATA_ABERTURA TIMESTAMP(0), "
                       "LIBERADA INTEGER DEFAULT 0, "
                       "DATA_LIBERACAO TIMESTAMP(0), "
                       "USUARIO_LIBERACAO VARCHAR(30))"),
        // BANDA 'A' holds the state before CLASSIFICADO became 1 (side A or whole carcass), 'B' the state
        // before CLASSIFICADO_BANDA_B became 1. Filled by the record's trigger.
        QStringLiteral("CREATE TABLE MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR ("
                       "ID_REGISTRO_ABATE INTEGER NOT NULL "
                       "REFERENCES MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE) ON DELETE CASCADE, "
                       "BANDA VARCHAR(2) NOT NULL, "
                       "DATA_REGISTRO TIMESTAMP(0), "
                       "ID_ESPECIE INTEGER, "
                       "ID_IDADE INTEGER, "
                       "ID_TIPIFICACAO_CARCACA INTEGER, "
                       "ID_CARCACA_PESAGEM INTEGER, "
                       "ID_NOMENCLATURA_ABATE INTEGER, "
                       "MOTIVO_DESCLASSIFICACAO VARCHAR(20), "
                       "ULTIMO_PONTO_ATUALIZADO VARCHAR(3), "
                       "ULTIMA_BANDA_CLASSIFICADA VARCHAR(2), "
                       "CLASSIFICADO INTEGER, "
                       "USUARIO_CLASSIFICACAO VARCHAR(30), "
                       "DATA_CLASSIFICACAO TIMESTAMP(0), "
                       "CLASSIFICADO_DIF INTEGER, "
                       "ID_TIPIFICACAO INTEGER, "
                       "ID_QUALIDADE INTEGER, "
                       "ID_ENDERECO_ALMOXARIFADO INTEGER, "
                       "CLASSIFICADO_BANDA_B INTEGER, "
                       "USUARIO_CLASS_BANDA_B VARCHAR(30), "
                       "DATA_CLASS_BANDA_B TIMESTAMP(0), "
                       "CLASSIFICADO_DIF_BANDA_B INTEGER, "
                       "ID_TIPIFICACAO_B INTEGER, "
                       "ID_QUALIDADE_B INTEGER, "
                       "ID_ENDERECO_ALMOXARIFADO_B INTEGER, "
                       "PRIMARY KEY (ID_REGISTRO_ABATE, BANDA))"),
    };
}

} // namespace

// Returns the whole MIRVO_PEC schema in the order the statements can run. operator<< appends a
// single QString as one element and a QStringList element by element, so the result is flat: 12
// catalogues, 1 parameters table, 4 purchase tables, 5 weighing tables, 1 record table and 4
// classification tables, 27 in all. Starting from the catalogues and appending each group after
// the ones it depends on lets every statement reference only tables already earlier in the list.
QStringList pecTables()
{
    // Catalogues come first because every later group references at least one of them, e.g.
    // PARAMETROS through ID_QUALIDADE_CARCACA_IA, LOTE_ABATE through ID_DESTINO_ABATE and
    // REGISTRO_ABATE_OCORRENCIA through ID_OCORRENCIA_QUALIDADE.
    QStringList tables = catalogues();
    // Only the catalogues have to precede PARAMETROS; no later statement references it, so its
    // place among the later groups does not affect whether any CREATE succeeds.
    tables << parametros();
    // Has to follow the catalogues, for species and destinations, and precede weighings(), whose
    // CARCACA_PESAGEM requires LOTE_ABATE through a NOT NULL key.
    tables << purchases();
    // Has to precede registroAbate(): the record references CARCACA_PESAGEM and
    // NOMENCLATURA_ABATE, both created by this group.
    tables << weighings();
    // Has to precede classificationTables(), all but one of whose four tables reference
    // REGISTRO_ABATE.
    tables << registroAbate();
    // Last, because no statement in the list references these four tables.
    tables << classificationTables();
    return tables;
}

} // namespace mirvo::db::schema::parts
