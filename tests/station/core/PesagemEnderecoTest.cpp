// The weighing link and update of a post, and the three address rules, on both engines.
#include "GravacaoPlanta.h"

#include "host/SharedRoutines.h"

using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::kOk;
using mirvo::test::nucleo::PostagemTeste;

namespace {

// Fixture helpers for the weighing and address rules. Each takes a slaughter sequence and reads or
// changes the database directly through the PostagemTeste helpers.
class PesagemEndereco : public PostagemTeste
{
protected:
    // The record's lot id, as text, ready to paste into the SQL below.
    QString lote(int sequencia) { return coluna(sequencia, QStringLiteral("ID_LOTE_ABATE")).toString(); }
    // The lowest weighing id in the record's lot. The result is a null QVariant when the lot has
    // no weighing.
    QVariant primeiraPesagem(int sequencia)
    {
        return escalar(QStringLiteral("SELECT MIN(ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM WHERE "
                                      "ID_LOTE_ABATE = %1")
                           .arg(lote(sequencia)));
    }
    // The two weights are pasted unquoted into the UPDATE, so they must be numeric text such as
    // "130.5".
    void pesos(const QVariant& pesagem, const QString& peso1, const QString& peso2)
    {
        executa(QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET PESO1 = %1, PESO2 = %2 WHERE "
                               "ID_CARCACA_PESAGEM = %3")
                    .arg(peso1, peso2, pesagem.toString()));
    }
    // The post refused with an auto-closing message that closed the record, nothing written.
    void esperaRecusa(int sequencia, const QString& mensagem)
    {
        // A refused post makes grava return the refusal text instead of kOk.
        EXPECT_EQ(grava(), mensagem);
        ASSERT_FALSE(operador().shown().empty());
        // The last message shown, which is the refusal, must be of the auto-closing form.
        EXPECT_EQ(operador().shown().back().form, ScriptedOperatorInteraction::Form::AutoClosing);
        // The refusal closes the record dataset, so the record is no longer open.
        EXPECT_FALSE(nucleo().dados.cds_Registro.isActive());
        // With NVL, an unset flag counts as 0, so a sum of 0 means neither half was marked
        // classified.
        EXPECT_EQ(
            coluna(sequencia, QStringLiteral("NVL(CLASSIFICADO,0) + NVL(CLASSIFICADO_BANDA_B,0)")).toInt(),
            0);
    }
    // Collects the text of each shown message, in the order shown.
    std::vector<QString> textos()
    {
        std::vector<QString> t;
        for (const auto& s : operador().shown())
            t.push_back(s.text);
        return t;
    }
};

TEST_P(PesagemEndereco, WeighingRefusals)
{
    // Half B not weighed: band AB waits, band A goes on.
    pesos(primeiraPesagem(11), QStringLiteral("130.5"), QStringLiteral("0"));
    // An AB post needs both halves weighed, so it is refused.
    abre(11, QStringLiteral("AB"));
    esperaRecusa(11, QStringLiteral("Atenção! Aguarde a pesagem da segunda banda ! "));
    // The same record posted as band A alone is saved.
    abre(11, QStringLiteral("A"));
    ASSERT_EQ(grava(), kOk);
    // The saved record is linked to the lot's first weighing.
    EXPECT_EQ(coluna(11, QStringLiteral("ID_CARCACA_PESAGEM")).toLongLong(),
              primeiraPesagem(11).toLongLong());

    // The second lot was weighed at the DIF terminal: a DIF workstation other than that terminal is refused.
    mirvo::test::sql::executa(
        conexao(),
        QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET TERMINAL_DIF = 1 WHERE ESTACAO = "
                       ":ESTACAO AND CODIGO_EMPRESA = 1"),
        {{QStringLiteral("ESTACAO"), mirvo::host::NomeEstacao()}});
    // The station is reloaded so that the changed TERMINAL_DIF row takes effect before record 61
    // is posted.
    nucleo().CarregaEstacao();
    abre(61);
    esperaRecusa(61, QStringLiteral("Atenção! A Classificação deve ser feita pelo DIF ! "));
}

TEST_P(PesagemEndereco, WeighingsMarkedDOrBDoNotLinkAndModeTwoWaitsForOne)
{
    // Even weighing ids get 'D' and odd ids get 'B', so every weighing of lot 12 carries one of
    // the two marks.
    executa(QStringLiteral(
                "UPDATE MIRVO_PEC.CARCACA_PESAGEM SET LOCAL_PESAGEM_DIF = CASE WHEN MOD(ID_CARCACA_PESAGEM, "
                "2) = 0 THEN 'D' ELSE 'B' END WHERE ID_LOTE_ABATE = %1")
                .arg(lote(12)));
    abre(12);
    ASSERT_EQ(grava(), kOk);
    // The post succeeds, but no marked weighing is linked, so the weighing column stays null.
    EXPECT_TRUE(coluna(12, QStringLiteral("ID_CARCACA_PESAGEM")).isNull());

    // Under MODO_CLASSIFICACAO_FINAL 2, the post of record 13 is refused with the
    // wait-for-weighing message instead of being saved.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET MODO_CLASSIFICACAO_FINAL = 2"));
    abre(13);
    esperaRecusa(13, QStringLiteral("Atenção! Aguarde a pesagem da carcaça ! "));
}

TEST_P(PesagemEndereco, WeightClassBoundsAreInclusiveAndTheNomenclatureFollows)
{
    // Steers of a controlled breed, 0 to 24 months, quality 2: nomenclatures from the third weight class.
    struct Caso
    {
        const char* peso1;
        const char* peso2;
        int classe;
        bool nomenclatura;
        int raca;
    };
    // Class 1 holds 90/90 and class 2 starts at 90/90.001. Class 2 holds 120/120 and class 3
    // starts at 120/120.001, so each upper bound belongs to the lower class. Breed 1 at 150/150
    // still reaches class 3 but gets no nomenclature.
    const Caso casos[] = {
        {"90", "90", 1, false, 2},      {"90", "90.001", 2, false, 2}, {"120", "120", 2, false, 2},
        {"120", "120.001", 3, true, 2}, {"150", "150", 3, true, 2},    {"150", "150", 3, false, 1},
    };
    // The counter is incremented before use, so the six cases post records 15 to 20.
    int sequencia = 14;
    for (const Caso& caso : casos) {
        // Each failure is labelled with both weights and the breed of its case.
        SCOPED_TRACE(QStringLiteral("%1 + %2, raça %3")
                         .arg(QLatin1String(caso.peso1), QLatin1String(caso.peso2))
                         .arg(caso.raca)
                         .toStdString());
        ++sequencia;
        // Species 1 and the case's breed are set on the record before it is opened.
        executa(
            QStringLiteral(
                "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ESPECIE = 1, ID_RACA = %1 WHERE CODIGO_EMPRESA = 1 "
                "AND SEQUENCIA_ABATE = %2")
                .arg(caso.raca)
                .arg(sequencia));
        // The weighing this record will take: the oldest of the lot nobody took yet.
        const QVariant pesagem = escalar(
            QStringLiteral(
                "SELECT MIN(C.ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = "
                "%1 "
                "AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_CARCACA_PESAGEM = "
                "C.ID_CARCACA_PESAGEM)")
                .arg(lote(sequencia)));
        // The case's weights go onto the weighing this record is expected to take.
        pesos(pesagem, QLatin1String(caso.peso1), QLatin1String(caso.peso2));
        abre(sequencia);
        // The species, age and quality lists are positioned on 1, 1 and 2, the values the
        // nomenclature lookup below uses.
        escolhe(nucleo().dados.cds_Especie, QStringLiteral("ID_ESPECIE_GADO"), 1);
        escolhe(nucleo().dados.cds_Idade, QStringLiteral("ID_IDADE"), 1);
        escolhe(nucleo().dados.cds_Qualidade, QStringLiteral("ID_QUALIDADE_CARCACA"), 2);
        ASSERT_EQ(grava(), kOk);
        // This is an ASSERT so that the class check below never reads the classification of a
        // different weighing.
        ASSERT_EQ(coluna(sequencia, QStringLiteral("ID_CARCACA_PESAGEM")).toLongLong(), pesagem.toLongLong());
        // The expected classification id is 1000 + 10 + class, so a class-3 case expects 1013.
        EXPECT_EQ(
            escalar(QStringLiteral("SELECT ID_CLASSIFICACAO_PESAGEM FROM MIRVO_PEC.CARCACA_PESAGEM WHERE "
                                   "ID_CARCACA_PESAGEM = %1")
                        .arg(pesagem.toString()))
                .toLongLong(),
            1000 + 10 + caso.classe);
        const QVariant nomenclatura = coluna(sequencia, QStringLiteral("ID_NOMENCLATURA_ABATE"));
        // A case without a nomenclature expects a null column and skips the lookup.
        if (!caso.nomenclatura) {
            EXPECT_TRUE(nomenclatura.isNull());
            continue;
        }
        // The stored nomenclature must be the row for species 1, age 1, quality 2 and this weight
        // class.
        EXPECT_EQ(
            nomenclatura.toLongLong(),
            escalar(QStringLiteral("SELECT ID_NOMENCLATURA_ABATE FROM MIRVO_PEC.NOMENCLATURA_ABATE WHERE "
                                   "CODIGO_EMPRESA = 1 AND ID_ESPECIE_GADO = 1 AND ID_IDADE = 1 AND "
                                   "ID_QUALIDADE_CARCACA = 2 AND ID_CLASSIFICACAO_PESAGEM = %1")
                        .arg(1000 + 10 + caso.classe))
                .toLongLong());
    }
}

TEST_P(PesagemEndereco, WithoutAddressingHereTheAddressComesFromTheWeighing)
{
    // Addressing is switched off at this station, so the address is not chosen in the list.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_END_CLASS_FINAL = 0"));
    const QVariant b = idEndereco("C01-T05");
    // The weighing carries 0 as its A address and C01-T05 as its B address.
    executa(QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET ID_ENDERECO_ALMOXARIFADO = 0, "
                           "ID_ENDERECO_ALMOXARIFADO_B = %1 WHERE ID_CARCACA_PESAGEM = %2")
                .arg(b.toString(), primeiraPesagem(21).toString()));
    abre(21);
    ASSERT_EQ(grava(), kOk);
    // The record's A address column receives the B address from the weighing, so the zero A
    // address is passed over.
    EXPECT_EQ(coluna(21, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt(), b.toInt());
}

TEST_P(PesagemEndereco, BlockedAddress)
{
    mirvo::station::EnderecamentoEstacao& e = regras().enderecamento();
    // C02-T10 is refused and C01-T01 is accepted.
    EXPECT_FALSE(e.F_ValidaEnderecamentoBloqueado(idEndereco("C02-T10")));
    EXPECT_TRUE(e.F_ValidaEnderecamentoBloqueado(idEndereco("C01-T01")));
    // Blocked without an entry in its history: accepted.
    executa(QStringLiteral(
        "UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET SITUACAO = 'B' WHERE DESCRICAO = 'C01-T02'"));
    // The address is accepted, yet the operator is still shown one message, in font size 12,
    // naming a block reason.
    EXPECT_TRUE(e.F_ValidaEnderecamentoBloqueado(idEndereco("C01-T02")));
    ASSERT_EQ(operador().shown().size(), 1u);
    EXPECT_EQ(operador().shown()[0].text,
              QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado \rpelo Motivo: "
                             "\"MANUTENÇÃO DO TRILHO\" !"));
    EXPECT_EQ(operador().shown()[0].fontSize, 12);
}

TEST_P(PesagemEndereco, CapacityRulesInOrder)
{
    // Unweighed classified records take places in mode 0; two halves make one piece.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET MODO_CLASSIFICACAO_FINAL = 0"));
    // Marks a record as classified, unweighed and stored at the given address for half A;
    // enderecaB does the same for half B.
    const auto enderecaA = [this](int sequencia, const char* endereco) {
        executa(
            QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_CARCACA_PESAGEM = NULL, "
                           "ID_ENDERECO_ALMOXARIFADO = %1 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %2")
                .arg(idEndereco(endereco).toString())
                .arg(sequencia));
    };
    const auto enderecaB = [this](int sequencia, const char* endereco) {
        executa(QStringLiteral(
                    "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_CARCACA_PESAGEM = NULL, "
                    "ID_ENDERECO_ALMOXARIFADO_B = %1 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %2")
                    .arg(idEndereco(endereco).toString())
                    .arg(sequencia));
    };
    // C01-T01 is given room for two pieces.
    executa(QStringLiteral(
        "UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = 2 WHERE DESCRICAO = 'C01-T01'"));
    // C01-T03 is left with no capacity at all.
    executa(QStringLiteral(
        "UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = NULL WHERE DESCRICAO = 'C01-T03'"));
    enderecaA(30, "C03-U01");
    enderecaB(30, "C03-U01"); // both halves: one piece
    // C01-T01 now holds half A of record 31 and half B of records 32 and 33.
    enderecaA(31, "C01-T01");
    enderecaB(32, "C01-T01");
    enderecaB(33, "C01-T01"); // three halves: one piece and an unpaired half
    enderecaB(34, "C03-U06"); // a half alone counts nothing: the allocation decides

    mirvo::station::EnderecamentoEstacao& e = regras().enderecamento();
    // Clears the messages, runs the capacity check, and returns kOk or the first message shown.
    const auto valida = [&](const char* endereco) {
        operador().clear();
        const bool aceito = e.ValidaCapacidadeEndereco(idEndereco(endereco));
        return aceito ? kOk : operador().shown().at(0).text;
    };
    // Three halves count as one piece out of two, so one place is still free.
    EXPECT_EQ(valida("C01-T01"), kOk) << "one place left";
    EXPECT_EQ(valida("C02-T11"),
              QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!"));
    EXPECT_EQ(valida("C02-PALETE"),
              QStringLiteral("Não é permitido endereçar Peças em Endereços configurados\r para "
                             "Armazenar Pallets! Por favor, verifique!"));
    EXPECT_EQ(valida("C03-U01"),
              QStringLiteral("Operação não permitida! O Endereço \"C03-U01\" é do tipo Único e já "
                             "existe um Peças endereçado!"));
    EXPECT_EQ(valida("C03-U06"), QStringLiteral("Operação não permitida! Endereço já alocado!"));
    EXPECT_EQ(valida("C03-U02"), kOk);
    // A null capacity is refused even with 0 pieces stored, and the message shows the empty
    // capacity as a double space.
    EXPECT_EQ(valida("C01-T03"),
              QStringLiteral("Operação não permitida! O Endereço \"C01-T03\" é do tipo Coletivo com "
                             "Capacidade para  Peças, e já existem 0 Peças endereçadas!"));
    // Record 35's half A pairs with the unpaired half, giving four halves, which fills both
    // places.
    enderecaA(35, "C01-T01"); // two pieces now
    EXPECT_EQ(valida("C01-T01"),
              QStringLiteral("Operação não permitida! O Endereço \"C01-T01\" é do tipo Coletivo com "
                             "Capacidade para 2 Peças, e já existem 2 Peças endereçadas!"));

    // Through the post: the capacity message and nothing written.
    abre(36);
    // The full address is chosen in the list before posting.
    escolhe(nucleo().dados.cds_Endereco, QStringLiteral("DESCRICAO"), QStringLiteral("C01-T01"));
    EXPECT_EQ(grava(), QStringLiteral("Operação não permitida! O Endereço \"C01-T01\" é do tipo Coletivo com "
                                      "Capacidade para 2 Peças, e já existem 2 Peças endereçadas!"));
    // Unlike the weighing refusals, a capacity refusal leaves the record open so another address
    // can be chosen.
    EXPECT_TRUE(nucleo().registroAberto());
    EXPECT_EQ(coluna(36, QStringLiteral("NVL(CLASSIFICADO,0)")).toInt(), 0);
}

TEST_P(PesagemEndereco, LabelPositionsOfTheLastThirtyDaysTakePlaces)
{
    // Mode 1: weighed records with a label position take the places, on the database clock.
    executa(QStringLiteral(
        "UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = 1 WHERE DESCRICAO = 'C01-T04'"));
    // Record 40 is classified into C01-T04, which has room for one piece.
    executa(QStringLiteral(
                "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_ENDERECO_ALMOXARIFADO = %1 WHERE "
                "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 40")
                .arg(idEndereco("C01-T04").toString()));
    // Record 40 is linked to the highest weighing id in the table, which becomes the label
    // position's origin.
    const QVariant pesagem =
        escalar(QStringLiteral("SELECT MAX(ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM"));
    executa(QStringLiteral(
                "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CARCACA_PESAGEM = %1 WHERE CODIGO_EMPRESA = 1 AND "
                "SEQUENCIA_ABATE = 40")
                .arg(pesagem.toString()));
    mirvo::station::EnderecamentoEstacao& e = regras().enderecamento();
    const QVariant endereco = idEndereco("C01-T04");
    EXPECT_TRUE(e.ValidaCapacidadeEndereco(endereco)) << "no position row: the record takes no place";
    struct Caso
    {
        int diasAtras;
        const char* tipo;
        int liberado;
        bool aceito;
    };
    // A position from 30 days back blocks the place, while one from 31 days back does not. Type X
    // and a freed position leave the place free. A null type from two days back blocks it like
    // type G.
    const Caso casos[] = {{30, "G", 0, false},
                          {31, "G", 0, true},
                          {0, "X", 0, true},
                          {0, "G", 1, true},
                          {2, nullptr, 0, false}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.diasAtras);
        // The fixed id 990001 is deleted before each insert, so each case sees only its own
        // position row.
        executa(QStringLiteral("DELETE FROM MIRVO_PCP.POSICAO_ETIQUETA WHERE ID_POSICAO_ETIQUETA = 990001"));
        // DATA is midnight of today minus the case's days.
        mirvo::test::sql::executa(
            conexao(),
            QStringLiteral(
                "INSERT INTO MIRVO_PCP.POSICAO_ETIQUETA (ID_POSICAO_ETIQUETA, TIPO, ID_ORIGEM, DATA_ABATE, "
                "LIBERADO_SAIDA) VALUES (990001, :TIPO, :ORIGEM, :DATA, :LIBERADO)"),
            {{QStringLiteral("TIPO"), caso.tipo ? QVariant(QLatin1String(caso.tipo)) : QVariant()},
             {QStringLiteral("ORIGEM"), pesagem},
             {QStringLiteral("DATA"), QDateTime(hoje().addDays(-caso.diasAtras), QTime(0, 0))},
             {QStringLiteral("LIBERADO"), caso.liberado}});
        EXPECT_EQ(e.ValidaCapacidadeEndereco(endereco), caso.aceito);
    }
}

// Another station stored another product at the address after this save's own check: the post refuses.
TEST_P(PesagemEndereco, ProductMixingIsCheckedAgainWhenTheRecordIsPosted)
{
    abre(8);
    // The species of record 8, whose product the mixing check compares against.
    const QVariant especie = nucleo().dados.cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO"));
    // C02-T09 is the address that does not allow products to be mixed.
    const QVariant semMistura = idEndereco("C02-T09");
    escolhe(nucleo().dados.cds_Endereco, QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), semMistura);
    // A species whose product differs from record 8's species.
    const QVariant outra =
        escalar(QStringLiteral("SELECT MIN(E.ID_ESPECIE_GADO) FROM MIRVO_PEC.ESPECIE_GADO E, "
                               "MIRVO_PEC.ESPECIE_GADO R WHERE R.ID_ESPECIE_GADO = %1 AND "
                               "E.SEQUENCIAL_PRODUTO <> R.SEQUENCIAL_PRODUTO")
                    .arg(especie.toString()));
    // Without such a species the test has nothing to mix, so it stops here.
    ASSERT_FALSE(outra.isNull());
    // Records 50 and 51 are stored at the chosen address with the other species after the address
    // has been chosen, so only a check made during the post can see them.
    executa(
        QStringLiteral(
            "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_CARCACA_PESAGEM = NULL, ID_ESPECIE "
            "= %1, ID_ENDERECO_ALMOXARIFADO = %2 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE IN (50, 51)")
            .arg(outra.toString(), semMistura.toString()));
    // The refusal counts the two pieces from records 50 and 51.
    const QString resultado = grava();
    EXPECT_TRUE(resultado.startsWith(QStringLiteral("Já existem 2 Peças do Produto ")))
        << resultado.toStdString();
    EXPECT_EQ(coluna(8, QStringLiteral("NVL(CLASSIFICADO,0)")).toInt(), 0);
}

TEST_P(PesagemEndereco, ProductMixing)
{
    mirvo::station::EnderecamentoEstacao& e = regras().enderecamento();
    const QVariant semMistura = idEndereco("C02-T09");
    // The product of species 1, which records 50 and 51 will carry.
    const QVariant produto1 =
        escalar(QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM MIRVO_PEC.ESPECIE_GADO WHERE "
                               "ID_ESPECIE_GADO = 1"));
    // The lowest species id whose product differs from species 1's.
    const QVariant outra =
        escalar(QStringLiteral("SELECT MIN(ID_ESPECIE_GADO) FROM MIRVO_PEC.ESPECIE_GADO WHERE "
                               "SEQUENCIAL_PRODUTO <> %1")
                    .arg(produto1.toString()));
    ASSERT_FALSE(outra.isNull());
    EXPECT_TRUE(e.F_ValidaEndereco(semMistura, outra)) << "empty address";
    executa(QStringLiteral(
                "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_CARCACA_PESAGEM = NULL, ID_ESPECIE "
                "= 1, ID_ENDERECO_ALMOXARIFADO = %1 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE IN (50, 51)")
                .arg(semMistura.toString()));
    // Species 1 matches what is stored, so it is accepted.
    EXPECT_TRUE(e.F_ValidaEndereco(semMistura, 1)) << "same product";
    // C02-T08 allows mixing, so the other species is accepted there.
    EXPECT_TRUE(e.F_ValidaEndereco(idEndereco("C02-T08"), outra)) << "mixing allowed";
    // None of the three accepted checks shows a message.
    EXPECT_TRUE(operador().shown().empty());
    EXPECT_FALSE(e.F_ValidaEndereco(semMistura, outra));
    // The product shows as "code - description" in the refusal text.
    const QVariant codigo =
        escalar(QStringLiteral("SELECT CODIGO_PRODUTO || ' - ' || DESCRICAO FROM MIRVO_VEN.PRODUTO "
                               "WHERE SEQUENCIAL_PRODUTO = %1")
                    .arg(produto1.toString()));
    // Whole-carcass and any-plant branches both count the unweighed records of a band-wise plant once.
    ASSERT_EQ(operador().shown().size(), 1u);
    // The message reports 2 pieces: unweighed records 50 and 51, each counted once.
    EXPECT_EQ(
        operador().shown()[0].text,
        QStringLiteral("Já existem 2 Peças do Produto ") + codigo.toString() +
            QStringLiteral("\r  endereçadas neste endereço, e não é permitido misturar Produtos! Por favor, "
                           "verifique!"));
    operador().clear();
    // The other species loses its product, so it can no longer be compared.
    executa(QStringLiteral(
                "UPDATE MIRVO_PEC.ESPECIE_GADO SET SEQUENCIAL_PRODUTO = NULL WHERE ID_ESPECIE_GADO = %1")
                .arg(outra.toString()));
    // A species without a product is refused at any address.
    EXPECT_FALSE(e.F_ValidaEndereco(idEndereco("C01-T01"), outra)) << "no product, even for an empty address";
    const QVariant descricao =
        escalar(QStringLiteral("SELECT DESCRICAO FROM MIRVO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = %1")
                    .arg(outra.toString()));
    ASSERT_EQ(operador().shown().size(), 1u);
    EXPECT_EQ(operador().shown()[0].text,
              QStringLiteral("Produto não parametrizado na Espécie de Gado %1 - %2\r! Por "
                             "favor, verifique!")
                  .arg(outra.toString(), descricao.toString()));
}

TEST_P(PesagemEndereco, EveryMoveOfTheAddressListRefreshesTheChamberPanel)
{
    // Opening the address list positions the chamber panel on the first address's chamber.
    nucleo().AbreEnderecos(hoje());
    mirvo::db::CachedDataSet& enderecos = nucleo().dados.cds_Endereco;
    mirvo::db::CachedDataSet& camara = nucleo().dados.CDS_Camara;
    EXPECT_EQ(camara.value(QStringLiteral("CAMARA")).toString(), QStringLiteral("1 - RESFRIAMENTO 01"));
    // Moving the list to C02-T01 alone switches the panel to chamber 2.
    escolhe(enderecos, QStringLiteral("DESCRICAO"), QStringLiteral("C02-T01"));
    EXPECT_EQ(camara.value(QStringLiteral("CAMARA")).toString(), QStringLiteral("2 - RESFRIAMENTO 02"));
    EXPECT_EQ(camara.value(QStringLiteral("CAPACIDADE")).toInt(), 700);
    // The remaining space equals the capacity of 700 because nothing is stored in that chamber.
    EXPECT_EQ(camara.value(QStringLiteral("RESTANTE")).toDouble(), 700.0);
}

TEST_P(PesagemEndereco, LeavingAFieldOrClosingTheChooserReadsTheChamberAgain)
{
    mirvo::station::EnderecamentoEstacao& e = regras().enderecamento();
    nucleo().AbreEnderecos(hoje());
    mirvo::db::CachedDataSet& camara = nucleo().dados.CDS_Camara;
    // The first address in the list, which the stores below use.
    const QString endereco =
        nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toString();
    const double antes = camara.value(QStringLiteral("ENDERECADO")).toDouble();
    const double capacidade = camara.value(QStringLiteral("CAPACIDADE")).toDouble();
    // Another station stores both halves of a carcass there: one carcass more in the chamber.
    int guardadas = 0;
    // Each call stores both halves of the next record, 21, 22 and so on, at that address, so each
    // call adds one carcass.
    const auto guardaOutra = [&] {
        ++guardadas;
        executa(QStringLiteral(
                    "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO = %1, "
                    "ID_ENDERECO_ALMOXARIFADO_B = %1 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %2")
                    .arg(endereco)
                    .arg(20 + guardadas));
    };

    guardaOutra();
    // With the list open, leaving a field re-reads the panel and returns true.
    EXPECT_TRUE(e.SaidaEnderecoOuIdade(hoje()));
    EXPECT_EQ(camara.value(QStringLiteral("ENDERECADO")).toDouble(), antes + 1);
    // RESTANTE is CAPACIDADE minus ENDERECADO.
    EXPECT_EQ(camara.value(QStringLiteral("RESTANTE")).toDouble(), capacidade - antes - 1);

    struct Caso
    {
        bool impressaoAutomatica;
        bool manual;
        bool focaCracha;
    };
    // Focus goes to the badge only when automatic printing and manual mode are both on, yet every
    // case re-reads the panel.
    for (const Caso& c : {Caso{true, true, true}, Caso{true, false, false}, Caso{false, true, false},
                          Caso{false, false, false}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.impressaoAutomatica).arg(c.manual).toStdString());
        guardaOutra();
        EXPECT_EQ(e.FechamentoEscolhaEndereco(hoje(), c.impressaoAutomatica, c.manual), c.focaCracha);
        EXPECT_EQ(camara.value(QStringLiteral("ENDERECADO")).toDouble(), antes + guardadas);
    }
    EXPECT_TRUE(operador().shown().empty());

    // The list closed: leaving a field reads nothing.
    nucleo().dados.cds_Endereco.close();
    guardaOutra();
    // With the list closed, leaving a field returns false and does not refresh the panel.
    EXPECT_FALSE(e.SaidaEnderecoOuIdade(hoje()));
    // The panel still shows the count from before this last store, one less than guardadas.
    EXPECT_EQ(camara.value(QStringLiteral("ENDERECADO")).toDouble(), antes + guardadas - 1);
}

// The TEST_P cases of this fixture run only through this instantiation.
MIRVO_INSTANTIATE_FOR_ENGINES(PesagemEndereco);

} // namespace
