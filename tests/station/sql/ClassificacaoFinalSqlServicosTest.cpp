/*
 * Tests the service declarations that build outgoing data: the per-side classification payload,
 * the rescued weight payload, the integration lookup, graphics packages and layout fields. It uses
 * a plant prepared by the fixture RegrasServicos. SetUp runs prepara, which reads the lot's
 * purchase order and record 57's slaughter sequence into ordem_ and sequencia_, then writes known
 * values into the lot, order, supplier, property, weighing and records 57 and 58. Table-driven
 * tests call recomeca after each case, opening a new transaction and preparing again.
 * classificacao binds the five parameters of Q_EnviaClassificacaoAbate.
 */
#include "RegrasPlanta.h"

#include "station/core/ClassificacaoFinalSql.h"

#include "support/QtPrinters.h"

using namespace mirvo;
using namespace mirvo::test::regras;
namespace sql = mirvo::station::sql;

namespace {

constexpr qint64 kRegistro = 57; // of lot 1, company 1
// Classified like record 57 but linked to no weighing, since prepara sets its ID_CARCACA_PESAGEM
// to NULL.
constexpr qint64 kOutroRegistro = 58;
constexpr qint64 kLote = 1;
// Key of the weighing row that prepara inserts and links to record 57 only.
constexpr qint64 kPesagem = 9001;

// Record 57 classified as a cow (side A to UE, side B to CHINA), weighed 123.4 / 121.6 kg, in lot 1 made
// the day's third lot (sequences 61 to 120) of a purchase from supplier 2 and its property.
class RegrasServicos : public RegrasSqlTeste
{
protected:
    // prepara needs the connection, so it runs only when the base SetUp did not skip the test.
    void SetUp() override
    {
        RegrasSqlTeste::SetUp();
        if (!IsSkipped())
            prepara();
    }

    // Back to the prepared plant after a case of a table.
    void recomeca()
    {
        // The new transaction must come first; prepara then writes its values again on top of it.
        novaTransacao();
        prepara();
    }

    void prepara()
    {
        // Read before the updates and kept for the expected lot text "ordem-3", where 3 is the
        // SEQUENCIA written just below.
        ordem_ = scalar(QStringLiteral(
                            "SELECT ID_ORDEM_COMPRA_GADO FROM MIRVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 1"))
                     .toLongLong();
        // prepara never changes this seeded value, so NR_SEQUENCIAL and SEQUENCIA are expected to
        // equal it.
        sequencia_ =
            scalar(QStringLiteral(
                       "SELECT SEQUENCIA_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 57"))
                .toLongLong();
        // Third lot of the day starting at sequence 61 with 60 animals, so its last sequence is 61
        // + 60 − 1 = 120, the NR_SEQUENCIAL_FINAL the payload test expects.
        run(QStringLiteral(
            "UPDATE MIRVO_PEC.LOTE_ABATE SET SEQUENCIA = 3, SEQUENCIA_INICIAL = 61, QUANTIDADE = 60 "
            "WHERE ID_LOTE_ABATE = 1"));
        // Points the order at supplier 2 and property 2. The property's CNPJ and producer
        // registration are expected ahead of the supplier's CPF and RG unless those property
        // values are null.
        run(QStringLiteral(
                "UPDATE MIRVO_PEC.ORDEM_COMPRA_GADO SET ID_FORNECEDOR = 2, ID_PROPRIEDADE_RURAL = 2 "
                "WHERE ID_ORDEM_COMPRA_GADO = %1")
                .arg(ordem_));
        run(QStringLiteral(
            "UPDATE MIRVO_MAT.FORNECEDOR SET CPF_CNPJ = '111.222.333-44', RG_INSCRICAO = '5551234' "
            "WHERE ID_FORNECEDOR = 2"));
        run(QStringLiteral("UPDATE MIRVO_PEC.PROPRIEDADE_RURAL SET CNPJ = '12.345.678/0001-90', "
                           "INSCRICAO_PRODUTOR = '13.123.456-7' WHERE ID_PROPRIEDADE_RURAL = 2"));
        // PESO1 is side 1's weight and PESO2 is side 2's.
        run(QStringLiteral(
            "INSERT INTO MIRVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2) "
            "VALUES (9001, 1, 123.4, 121.6)"));
        // Both records get the same classification. Ear tag and RFID get the record id as suffix:
        // '105000000000' followed by 57 gives '10500000000057'. Only record 57 gets weighing 9001.
        for (const qint64 registro : {kRegistro, kOutroRegistro})
            run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_QUALIDADE = 3, "
                               "ID_TIPIFICACAO_CARCACA = 2, "
                               "ID_TIPIFICACAO = 4, PROCEDENCIA_CLASSFINAL = 2, PROCEDENCIA_CLASSFINAL_B = "
                               "3, ID_ESPECIE = 3, "
                               "ID_IDADE = 2, ID_RACA = 4, NUMERO_BRINCO = '105000000000%1', TAG_RFID = "
                               "'982000000000%1', "
                               "ID_CARCACA_PESAGEM = %2 WHERE ID_REGISTRO_ABATE = %1")
                    .arg(registro)
                    .arg(registro == kRegistro ? QString::number(kPesagem) : QStringLiteral("NULL")));
    }

    // Defaults to record 57 and lot 1, and binds the same lot to both lot parameters of the
    // declaration.
    Resultado classificacao(int banda, int dif, qint64 registro = kRegistro, qint64 lote = kLote)
    {
        return abre(sql::Q_EnviaClassificacaoAbate(), {{QStringLiteral("BANDA"), banda},
                                                       {QStringLiteral("dif"), dif},
                                                       {QStringLiteral("id_lote_abate_1"), lote},
                                                       {QStringLiteral("id_lote_abate_2"), lote},
                                                       {QStringLiteral("ID_REGISTRO_ABATE"), registro}});
    }

    // Adds quality occurrence 2 to record 57 for the given side text. The key comes from the
    // sequence, so repeated calls in one case do not collide.
    void ocorrencia(const QString& banda)
    {
        run(QStringLiteral("INSERT INTO MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA (ID_REGISTRO_ABATE_OCORRENCIA, "
                           "ID_REGISTRO_ABATE, ID_OCORRENCIA_QUALIDADE, BANDA) VALUES "
                           "(MIRVO_PEC.SQ_REGISTRO_ABATE_OCORRENCIA.NEXTVAL, 57, 2, '%1')")
                .arg(banda));
    }

    qint64 ordem_ = 0;
    qint64 sequencia_ = 0;
};

// ---- Classification payload

TEST_P(RegrasServicos, EnviaClassificacaoAbateGivesOneRowPerSideWithThePayloadColumns)
{
    // The expected order matters, because comparing QStringList checks position as well as names.
    const QStringList colunas{
        "ID_ACABAMENTO",     "ID_CONFORMACAO",      "ID_CONTUSAO",      "DATA_ABATE",
        "ID_DESTINO_ABATE",  "ID_DESTINO_MERCADO",  "ST_GENERO_ANIMAL", "ST_FORN_CPF_CNPJ",
        "ID_ESCALA_ABATE",   "ID_EMPRESA_ABATE",    "ST_FORN_IE",       "ID_STATUS_INTEGRACAO",
        "NR_BANDA",          "ID_MATURIDADE",       "NR_LOTE_ABATE",    "ID_RACA",
        "NR_SEQUENCIAL",     "NR_SEQUENCIAL_FINAL", "ST_SISBOV",        "ST_CHIP",
        "ID_REGISTRO_ABATE", "ID_LOTE_ABATE",       "IN_DIF",           "PESO",
        "COD_BARRA_IND"};
    // Side 1 takes PROCEDENCIA_CLASSFINAL (2) and PESO1, while side 2 takes
    // PROCEDENCIA_CLASSFINAL_B (3) and PESO2.
    for (const int banda : {1, 2}) {
        SCOPED_TRACE(banda);
        const Resultado r = classificacao(banda, 0);
        EXPECT_EQ(r.colunas, colunas);
        ASSERT_EQ(r.linhas.size(), 1u);
        const QVariantMap& l = r.linhas.front();
        const auto inteiro = [&](const char* c) { return l.value(QLatin1String(c)).toLongLong(); };
        const auto texto = [&](const char* c) { return l.value(QLatin1String(c)).toString(); };
        // The expected values equal those prepara writes: ID_QUALIDADE 3, ID_TIPIFICACAO_CARCACA
        // 2, ID_TIPIFICACAO 4, ID_IDADE 2 and ID_RACA 4. With no occurrence rows, ID_CONTUSAO is
        // 0.
        EXPECT_EQ(inteiro("ID_ACABAMENTO"), 3);
        EXPECT_EQ(inteiro("ID_CONFORMACAO"), 2);
        EXPECT_EQ(inteiro("ID_CONTUSAO"), 0);
        EXPECT_EQ(l.value(QStringLiteral("DATA_ABATE")).toDateTime(), QDateTime(hoje(), QTime(0, 0)));
        EXPECT_EQ(inteiro("ID_DESTINO_ABATE"), 4);
        EXPECT_EQ(inteiro("ID_DESTINO_MERCADO"), banda == 1 ? 2 : 3);
        // Species 3 gives F. The variants test adds 2 giving MI, 1 giving MC and 4 giving F.
        EXPECT_EQ(texto("ST_GENERO_ANIMAL"), QStringLiteral("F"));
        EXPECT_EQ(texto("ST_FORN_CPF_CNPJ"), QStringLiteral("12.345.678/0001-90"));
        EXPECT_EQ(inteiro("ID_ESCALA_ABATE"), 3);
        EXPECT_EQ(inteiro("ID_EMPRESA_ABATE"), 1);
        EXPECT_EQ(texto("ST_FORN_IE"), QStringLiteral("13.123.456-7"));
        EXPECT_EQ(inteiro("ID_STATUS_INTEGRACAO"), 0);
        EXPECT_EQ(inteiro("NR_BANDA"), banda);
        EXPECT_EQ(inteiro("ID_MATURIDADE"), 2);
        // The lot text is the purchase order id, a dash, then the lot's day sequence 3.
        EXPECT_EQ(texto("NR_LOTE_ABATE"), QStringLiteral("%1-3").arg(ordem_));
        EXPECT_EQ(inteiro("ID_RACA"), 4);
        EXPECT_EQ(inteiro("NR_SEQUENCIAL"), sequencia_);
        EXPECT_EQ(inteiro("NR_SEQUENCIAL_FINAL"), 120);
        EXPECT_EQ(texto("ST_SISBOV"), QStringLiteral("10500000000057"));
        EXPECT_EQ(texto("ST_CHIP"), QStringLiteral("98200000000057"));
        EXPECT_EQ(inteiro("ID_REGISTRO_ABATE"), kRegistro);
        EXPECT_EQ(inteiro("ID_LOTE_ABATE"), kLote);
        // With dif 0 the flag is N and the real side weight is sent.
        EXPECT_EQ(texto("IN_DIF"), QStringLiteral("N"));
        EXPECT_DOUBLE_EQ(l.value(QStringLiteral("PESO")).toDouble(), banda == 1 ? 123.4 : 121.6);
        // The barcode is R followed by the record id padded with zeros.
        EXPECT_EQ(texto("COD_BARRA_IND"), QStringLiteral("R0000000000057"));
    }
}

TEST_P(RegrasServicos, EnviaClassificacaoAbateVariants)
{
    struct Caso
    {
        const char* nome;
        const char* preparo;
        int banda;
        int dif;
        const char* coluna;
        QVariant esperado;
    } casos[] = {
        {"bull", "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ESPECIE = 2 WHERE ID_REGISTRO_ABATE = 57", 1, 0,
         "ST_GENERO_ANIMAL", QStringLiteral("MI")},
        {"steer", "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ESPECIE = 1 WHERE ID_REGISTRO_ABATE = 57", 1, 0,
         "ST_GENERO_ANIMAL", QStringLiteral("MC")},
        {"heifer", "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ESPECIE = 4 WHERE ID_REGISTRO_ABATE = 57", 2, 0,
         "ST_GENERO_ANIMAL", QStringLiteral("F")},
        {"property without CNPJ",
         "UPDATE MIRVO_PEC.PROPRIEDADE_RURAL SET CNPJ = NULL WHERE ID_PROPRIEDADE_RURAL = 2", 1, 0,
         "ST_FORN_CPF_CNPJ", QStringLiteral("111.222.333-44")},
        {"order without property", "UPDATE MIRVO_PEC.ORDEM_COMPRA_GADO SET ID_PROPRIEDADE_RURAL = NULL", 1, 0,
         "ST_FORN_IE", QStringLiteral("5551234")},
        {"property without registration",
         "UPDATE MIRVO_PEC.PROPRIEDADE_RURAL SET INSCRICAO_PRODUTOR = NULL WHERE ID_PROPRIEDADE_RURAL = 2", 2,
         0, "ST_FORN_IE", QStringLiteral("5551234")},
        {"side B without its own destination",
         "UPDATE MIRVO_PEC.REGISTRO_ABATE SET PROCEDENCIA_CLASSFINAL_B = NULL WHERE ID_REGISTRO_ABATE = 57",
         2, 0, "ID_DESTINO_MERCADO", 2},
        {"DIF side 1", nullptr, 1, 1, "PESO", -1},
        {"DIF side 2", nullptr, 2, 1, "PESO", -1},
        {"DIF flag", nullptr, 2, 1, "IN_DIF", QStringLiteral("S")},
        {"not weighed yet",
         "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CARCACA_PESAGEM = NULL WHERE ID_REGISTRO_ABATE = 57", 1, 0,
         "PESO", QVariant()},
    };
    // Each case runs its optional setup, queries one side and compares one column, and recomeca
    // then restores the plant. Null side B destination falls back to side A's 2. dif 1 sends PESO
    // −1 and flag S. An unweighed record sends a null PESO.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.preparo)
            run(QLatin1String(c.preparo));
        const Resultado r = classificacao(c.banda, c.dif);
        ASSERT_EQ(r.linhas.size(), 1u);
        const QVariant valor = r.linhas.front().value(QLatin1String(c.coluna));
        // A null expectation needs a null value. A string expectation compares as text and
        // anything else compares as a number, so 2 matches 2.0.
        if (c.esperado.isNull())
            EXPECT_TRUE(valor.isNull()) << valor.toString().toStdString();
        else if (c.esperado.typeId() == QMetaType::QString)
            EXPECT_EQ(valor.toString(), c.esperado.toString());
        else
            EXPECT_DOUBLE_EQ(valor.toDouble(), c.esperado.toDouble());
        // Runs after every case, including those without setup, so each case starts from the
        // prepared plant.
        recomeca();
    }
}

// Side 1 counts occurrences marked A or AB, and side 2 counts only B. Each side reports at most 1,
// so B, B and AB give 1 and 1.
TEST_P(RegrasServicos, EnviaClassificacaoAbateCountsAWholeCarcassOccurrenceForSide1Only)
{
    struct Caso
    {
        QStringList bandas;
        int lado1;
        int lado2;
    } casos[] = {
        {{}, 0, 0},     {{"A"}, 1, 0},      {{"B"}, 0, 1},
        {{"AB"}, 1, 0}, {{"A", "B"}, 1, 1}, {{"B", "B", "AB"}, 1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bandas.join(QLatin1Char(',')).toStdString());
        for (const QString& banda : c.bandas)
            ocorrencia(banda);
        // Both sides are queried after the same occurrences, so one setup checks both counts.
        const Resultado r1 = classificacao(1, 0);
        const Resultado r2 = classificacao(2, 0);
        ASSERT_EQ(r1.linhas.size(), 1u);
        ASSERT_EQ(r2.linhas.size(), 1u);
        EXPECT_EQ(r1.linhas[0].value(QStringLiteral("ID_CONTUSAO")).toLongLong(), c.lado1);
        EXPECT_EQ(r2.linhas[0].value(QStringLiteral("ID_CONTUSAO")).toLongLong(), c.lado2);
        recomeca();
    }
}

// Record 58 is returned even though it has no weighing. Another lot, side 3 or an unclassified
// record give no row.
TEST_P(RegrasServicos, EnviaClassificacaoAbateSendsOnlyTheClassifiedRecordAndSideAsked)
{
    EXPECT_EQ(classificacao(1, 0, kOutroRegistro).coluna(QStringLiteral("ID_REGISTRO_ABATE")),
              QVariantList{kOutroRegistro});
    EXPECT_EQ(classificacao(2, 0).coluna(QStringLiteral("NR_BANDA")), QVariantList{2});
    EXPECT_TRUE(classificacao(1, 0, kRegistro, 2).linhas.empty()); // another lot
    EXPECT_TRUE(classificacao(3, 0).linhas.empty());
    run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 0 WHERE ID_REGISTRO_ABATE = 57"));
    EXPECT_TRUE(classificacao(1, 0).linhas.empty());
    EXPECT_TRUE(classificacao(2, 0).linhas.empty());
}

// ---- Rescued weight payload

TEST_P(RegrasServicos, EnviaPesoResgateGivesBothSidesOfTheWeighedRecord)
{
    // Binds the record and the lot as doubles.
    const auto consulta = [&](double registro, double lote) {
        return abre(sql::Q_EnviaPesoResgate(), {{QStringLiteral("id_registro_abate"), registro},
                                                {QStringLiteral("id_lote_abate"), lote}});
    };
    const Resultado r = consulta(kRegistro, kLote);
    EXPECT_EQ(r.colunas, (QStringList{"SEQUENCIA", "NUMERO_LOTE", "CARCACA", "DATA_ABATE", "PESO",
                                      "ID_REGISTRO_ABATE", "ID_LOTE_VANDORIX"}));
    // One row per carcass side. The loop relies on side 1 coming first.
    ASSERT_EQ(r.linhas.size(), 2u);
    const qint64 numeroLote =
        scalar(QStringLiteral("SELECT NUMERO_LOTE FROM MIRVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 1"))
            .toLongLong();
    for (int lado = 1; lado <= 2; ++lado) {
        SCOPED_TRACE(lado);
        const QVariantMap& l = r.linhas[static_cast<size_t>(lado - 1)];
        EXPECT_EQ(l.value(QStringLiteral("SEQUENCIA")).toLongLong(), sequencia_);
        EXPECT_EQ(l.value(QStringLiteral("NUMERO_LOTE")).toLongLong(), numeroLote);
        EXPECT_EQ(l.value(QStringLiteral("CARCACA")).toLongLong(), lado);
        EXPECT_EQ(l.value(QStringLiteral("DATA_ABATE")).toDateTime(), QDateTime(hoje(), QTime(0, 0)));
        EXPECT_DOUBLE_EQ(l.value(QStringLiteral("PESO")).toDouble(), lado == 1 ? 123.4 : 121.6);
        EXPECT_EQ(l.value(QStringLiteral("ID_REGISTRO_ABATE")).toLongLong(), kRegistro);
        EXPECT_EQ(l.value(QStringLiteral("ID_LOTE_VANDORIX")).toString(), QStringLiteral("%1-3").arg(ordem_));
    }
    // Lot 2 does not hold record 57, and record 58 has no weighing, so both give no row.
    // Unclassifying record 57 also empties the result.
    EXPECT_TRUE(consulta(kRegistro, 2).linhas.empty());
    EXPECT_TRUE(consulta(kOutroRegistro, kLote).linhas.empty()); // not weighed
    run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 0 WHERE ID_REGISTRO_ABATE = 57"));
    EXPECT_TRUE(consulta(kRegistro, kLote).linhas.empty());
}

// ---- Integration row, graphics packages and label fields

TEST_P(RegrasServicos, TestaMetodoFindsTheTraceabilityIntegrationByName)
{
    const Resultado r = abre(sql::Q_TestaMetodo(), {});
    EXPECT_EQ(r.colunas, QStringList{QStringLiteral("ID_INTEGRACAO_API")});
    EXPECT_EQ(r.coluna(QStringLiteral("ID_INTEGRACAO_API")), QVariantList{1});
    // After the rename nothing matches, which shows the lookup is by exact name.
    run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET NOME = 'VANDORIX2' WHERE NOME = 'VANDORIX'"));
    EXPECT_TRUE(abre(sql::Q_TestaMetodo(), {}).linhas.empty());
}

TEST_P(RegrasServicos, GrfListsThePackagesOfTheLayout)
{
    // The template layout 20 needs packages 1 and 2, the export layout 10 package 2.
    struct Caso
    {
        double layout;
        QVariantList pacotes;
    } casos[] = {{20, {1, 2}}, {10, {2}}, {30, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.layout);
        const Resultado r = abre(sql::Q_Grf(), {{QStringLiteral("ID_LAYOUT_EXP"), c.layout}});
        EXPECT_EQ(r.colunas, QStringList{QStringLiteral("ID_PACOTE_GRF")});
        EXPECT_EQ(r.coluna(QStringLiteral("ID_PACOTE_GRF")), c.pacotes);
    }
}

TEST_P(RegrasServicos, CamposListsTheLayoutFieldsByRecordOrderThenFieldOrder)
{
    // Checks for the exact marker and alias in the text, so changing either fails this test.
    EXPECT_TRUE(
        sql::Q_Campos().texto.contains(QStringLiteral("SELECT /*PRG# 7415*/ R.ORDEM ORDEM_REGISTRO")));
    // Layout 500 has record 5001 with order 2 and record 5002 with order 1, so 5002's fields come
    // first.
    run(QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO) "
                       "VALUES (500, 'TESTE', 'SELECT 1 FROM DUAL', 1)"));
    run(QStringLiteral(
        "INSERT INTO MIRVO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM) "
        "VALUES (5001, 500, 2)"));
    run(QStringLiteral(
        "INSERT INTO MIRVO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, ORDEM) "
        "VALUES (5002, 500, 1)"));
    const char* campos[][4] = {{"50011", "5001", "2", "B"},
                               {"50012", "5001", "1", "A"},
                               {"50021", "5002", "3", "D"},
                               {"50022", "5002", "1", "C"}};
    for (const auto& c : campos)
        run(QStringLiteral(
                "INSERT INTO MIRVO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, "
                "ORDEM, TIPO, FORMATO, TAMANHO, CONTEUDO, NOME) VALUES (%1, %2, %3, 'C', '9', 10, "
                "'COLUNA_%4', 'CAMPO %4')")
                .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]), QLatin1String(c[3])));

    const Resultado r = abre(sql::Q_Campos(), {{QStringLiteral("ID_LAYOUT_EXP"), 500.0}});
    EXPECT_EQ(r.colunas, (QStringList{"ORDEM_REGISTRO", "ID_LAYOUT_EXP_CAMPO", "ID_LAYOUT_EXP_REGISTRO",
                                      "ORDEM", "TIPO", "FORMATO", "TAMANHO", "CONTEUDO", "NOME"}));
    // Record order comes first, then field order. Record 5002 gives C (order 1) and D (order 3),
    // then record 5001 gives A (order 1) and B (order 2), so the ids are 50022, 50021, 50012,
    // 50011.
    EXPECT_EQ(r.coluna(QStringLiteral("ID_LAYOUT_EXP_CAMPO")), (QVariantList{50022, 50021, 50012, 50011}));
    EXPECT_EQ(r.coluna(QStringLiteral("ORDEM_REGISTRO")), (QVariantList{1, 1, 2, 2}));
    // ASSERT guards front() before the first row's values are read.
    ASSERT_EQ(r.linhas.size(), 4u);
    const QVariantMap& primeiro = r.linhas.front();
    EXPECT_EQ(primeiro.value(QStringLiteral("ID_LAYOUT_EXP_REGISTRO")).toLongLong(), 5002);
    EXPECT_EQ(primeiro.value(QStringLiteral("ORDEM")).toLongLong(), 1);
    EXPECT_EQ(primeiro.value(QStringLiteral("TIPO")).toString(), QStringLiteral("C"));
    EXPECT_EQ(primeiro.value(QStringLiteral("FORMATO")).toString(), QStringLiteral("9"));
    EXPECT_EQ(primeiro.value(QStringLiteral("TAMANHO")).toLongLong(), 10);
    EXPECT_EQ(primeiro.value(QStringLiteral("CONTEUDO")).toString(), QStringLiteral("COLUNA_C"));
    EXPECT_EQ(primeiro.value(QStringLiteral("NOME")).toString(), QStringLiteral("CAMPO C"));
}

} // namespace

// Runs every RegrasServicos test once per engine that the macro instantiates.
MIRVO_INSTANTIATE_FOR_ENGINES(RegrasServicos);
