// The posting rules of cds_Registro on both engines: choices, completeness, the age, gender and chronology
// rules, the classification columns of each band, the storage plan and the full chamber.
#include "GravacaoPlanta.h"

#include "host/SharedRoutines.h"

using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::kOk;
using mirvo::test::nucleo::kRelogio;
using mirvo::test::nucleo::PostagemTeste;

namespace {

// Fixture with SQL helpers that read and shape the REGISTRO_ABATE and CARCACA_PESAGEM rows of
// company 1 directly, so a test can set up a record before abre and check it after grava.
class RegrasGravacao : public PostagemTeste
{
protected:
    // A species of the gender, and the record's species set to it.
    int especieDoGenero(int sequencia, int genero)
    {
        // MIN picks the lowest active species of the gender, which keeps the choice repeatable. If
        // there is none, the NULL reads as 0 and the record gets species 0.
        const int especie =
            escalar(QStringLiteral("SELECT MIN(ID_ESPECIE_GADO) FROM MIRVO_PEC.ESPECIE_GADO WHERE "
                                   "ATIVO = 1 AND ID_GENERO = %1")
                        .arg(genero))
                .toInt();
        executa(
            QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ESPECIE = %1 WHERE CODIGO_EMPRESA = 1 AND "
                           "SEQUENCIA_ABATE = %2")
                .arg(especie)
                .arg(sequencia));
        return especie;
    }
    // atribuicoes goes into the SET clause as written, so callers pass comma-separated assignments
    // such as "CLASSIFICADO = 0, ID_IDADE = NULL".
    void atualizaRegistro(int sequencia, const QString& atribuicoes)
    {
        executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1 WHERE CODIGO_EMPRESA = 1 AND "
                               "SEQUENCIA_ABATE = %2")
                    .arg(atribuicoes)
                    .arg(sequencia));
    }
    // The column name and the id are spliced into the SQL text, so both must be valid as written.
    QVariant pesagem(const QVariant& id, const char* coluna)
    {
        return escalar(
            QStringLiteral("SELECT %1 FROM MIRVO_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = %2")
                .arg(QLatin1String(coluna), id.toString()));
    }
    // The weighing with the lowest id in the record's lot. The band A save is expected to link
    // this one.
    QVariant primeiraPesagemDoLote(int sequencia)
    {
        return escalar(
            QStringLiteral("SELECT MIN(C.ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM C WHERE "
                           "C.ID_LOTE_ABATE = (SELECT ID_LOTE_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                           "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %1)")
                .arg(sequencia));
    }
};

TEST_P(RegrasGravacao, BandAWritesItsColumnsLinksTheOldestWeighingAndUpdatesIt)
{
    // Read before the save, because the save rewrites that weighing.
    const QVariant pesagemEsperada = primeiraPesagemDoLote(1);
    // Expected weighing class: the row for the record's species whose PESO_INICIAL..PESO_FINAL
    // range contains PESO1 + PESO2 of the expected weighing.
    const QVariant classeEsperada =
        escalar(QStringLiteral(
                    "SELECT K.ID_CLASSIFICACAO_PESAGEM FROM MIRVO_PEC.CLASSIFICACAO_PESAGEM K, "
                    "MIRVO_PEC.CARCACA_PESAGEM C, MIRVO_PEC.REGISTRO_ABATE R WHERE C.ID_CARCACA_PESAGEM = %1 "
                    "AND R.CODIGO_EMPRESA = 1 AND R.SEQUENCIA_ABATE = 1 AND K.ID_ESPECIE_GADO = R.ID_ESPECIE "
                    "AND K.CODIGO_EMPRESA = 1 AND C.PESO1 + C.PESO2 BETWEEN K.PESO_INICIAL AND K.PESO_FINAL")
                    .arg(pesagemEsperada.toString()));
    abre(1);
    nucleo().dados.cds_Tipificacao.moveTo(1);
    // The values shown after positioning are the ones the save is expected to copy into the record
    // and the weighing.
    const QVariant tipificacao = nucleo().dados.cds_Tipificacao.value(QStringLiteral("ID_TIPIFICACAO_GADO"));
    const QVariant qualidade = nucleo().dados.cds_Qualidade.value(QStringLiteral("ID_QUALIDADE_CARCACA"));
    const QVariant endereco = nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    const QVariant idade = nucleo().dados.cds_Idade.value(QStringLiteral("ID_IDADE"));
    const QVariant especie = coluna(1, QStringLiteral("ID_ESPECIE"));

    ASSERT_EQ(grava(), kOk);
    EXPECT_TRUE(operador().shown().empty());
    EXPECT_EQ(coluna(1, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    EXPECT_EQ(coluna(1, QStringLiteral("ID_TIPIFICACAO")).toInt(), tipificacao.toInt());
    EXPECT_EQ(coluna(1, QStringLiteral("ID_QUALIDADE")).toInt(), qualidade.toInt());
    EXPECT_EQ(coluna(1, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt(), endereco.toInt());
    EXPECT_EQ(coluna(1, QStringLiteral("ID_IDADE")).toInt(), idade.toInt());
    EXPECT_EQ(coluna(1, QStringLiteral("ULTIMO_PONTO_ATUALIZADO")).toString(), QStringLiteral("FIN"));
    EXPECT_EQ(coluna(1, QStringLiteral("ULTIMA_BANDA_CLASSIFICADA")).toString(), QStringLiteral("A"));
    // Band B columns stay unset after a band A save.
    EXPECT_EQ(coluna(1, QStringLiteral("NVL(CLASSIFICADO_BANDA_B,0)")).toInt(), 0);
    EXPECT_TRUE(coluna(1, QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")).isNull());
    EXPECT_EQ(coluna(1, QStringLiteral("ID_CARCACA_PESAGEM")).toLongLong(), pesagemEsperada.toLongLong());

    // The weighing follows; its B side takes what its A side held before (nothing, with addressing here).
    EXPECT_EQ(pesagem(pesagemEsperada, "ID_ESPECIE_GADO").toInt(), especie.toInt());
    EXPECT_EQ(pesagem(pesagemEsperada, "ID_TIPIFICACAO_GADO").toInt(), tipificacao.toInt());
    EXPECT_EQ(pesagem(pesagemEsperada, "ID_QUALIDADE_CARCACA").toInt(), qualidade.toInt());
    EXPECT_EQ(pesagem(pesagemEsperada, "ID_ENDERECO_ALMOXARIFADO").toInt(), endereco.toInt());
    // The B address reads 0 because it is NULL; the B typification is checked for NULL directly.
    EXPECT_EQ(pesagem(pesagemEsperada, "ID_ENDERECO_ALMOXARIFADO_B").toInt(), 0);
    EXPECT_TRUE(pesagem(pesagemEsperada, "ID_TIPIFICACAO_GADO_B").isNull());
    EXPECT_EQ(pesagem(pesagemEsperada, "CODIGO_ALMOXARIFADO").toInt(), 1);
    EXPECT_EQ(pesagem(pesagemEsperada, "ID_IDADE").toInt(), idade.toInt());
    EXPECT_EQ(pesagem(pesagemEsperada, "ID_CLASSIFICACAO_PESAGEM").toLongLong(), classeEsperada.toLongLong());
}

TEST_P(RegrasGravacao, BandBTakesTheAutomaticBQualityAndKeepsTheASideOfTheWeighing)
{
    // Mode 1 of automatic classification. Every quality gets ID_CLASSIFICACAO = its id + 100, so
    // automatic value 102 maps to quality 2 and 103 to quality 3.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = 1"));
    executa(QStringLiteral(
        "UPDATE MIRVO_PEC.QUALIDADE_CARCACA SET ID_CLASSIFICACAO = ID_QUALIDADE_CARCACA + 100"));
    atualizaRegistro(1, QStringLiteral("ID_CLASSIFICACAO_AUTO = 102, ID_CLASSIFICACAO_AUTO_B = 103"));
    abre(1, QStringLiteral("A"));
    const QVariant tipificacaoA = nucleo().dados.cds_Tipificacao.value(QStringLiteral("ID_TIPIFICACAO_GADO"));
    const QVariant enderecoA = nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    ASSERT_EQ(grava(), kOk);
    // Band A took quality 2, from ID_CLASSIFICACAO_AUTO 102, and not the quality shown in the
    // list.
    EXPECT_EQ(coluna(1, QStringLiteral("ID_QUALIDADE")).toInt(), 2);

    abre(1, QStringLiteral("B"));
    // Different rows are chosen for band B, so the A and B columns can be told apart. The
    // ASSERT_NE checks below make sure the data really differs.
    nucleo().dados.cds_Tipificacao.moveTo(2);
    const QVariant tipificacaoB = nucleo().dados.cds_Tipificacao.value(QStringLiteral("ID_TIPIFICACAO_GADO"));
    nucleo().dados.cds_Endereco.moveTo(1);
    const QVariant enderecoB = nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    ASSERT_NE(tipificacaoA, tipificacaoB);
    ASSERT_NE(enderecoA, enderecoB);
    ASSERT_EQ(grava(), kOk);

    EXPECT_EQ(coluna(1, QStringLiteral("CLASSIFICADO_BANDA_B")).toInt(), 1);
    // Band B takes 103, i.e. quality 3, while band A's quality 2 stays in place.
    EXPECT_EQ(coluna(1, QStringLiteral("ID_QUALIDADE_B")).toInt(), 3);
    EXPECT_EQ(coluna(1, QStringLiteral("ID_QUALIDADE")).toInt(), 2);
    EXPECT_EQ(coluna(1, QStringLiteral("ID_TIPIFICACAO_B")).toInt(), tipificacaoB.toInt());
    EXPECT_EQ(coluna(1, QStringLiteral("ID_TIPIFICACAO")).toInt(), tipificacaoA.toInt());
    EXPECT_EQ(coluna(1, QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")).toInt(), enderecoB.toInt());
    EXPECT_EQ(coluna(1, QStringLiteral("USUARIO_CLASS_BANDA_B")).toString(),
              mirvo::host::RetornaUsuario(conexao()));
    // kRelogio is the fixture's clock, so the band B date is the stamp the save was given.
    EXPECT_EQ(coluna(1, QStringLiteral("DATA_CLASS_BANDA_B")).toDateTime(), kRelogio);
    EXPECT_EQ(coluna(1, QStringLiteral("ULTIMA_BANDA_CLASSIFICADA")).toString(), QStringLiteral("B"));

    // The weighing its band A took is still free for its band B: the same one, A side kept.
    const QVariant idPesagem = coluna(1, QStringLiteral("ID_CARCACA_PESAGEM"));
    EXPECT_EQ(idPesagem.toLongLong(), primeiraPesagemDoLote(1).toLongLong());
    EXPECT_EQ(pesagem(idPesagem, "ID_TIPIFICACAO_GADO").toInt(), tipificacaoA.toInt());
    EXPECT_EQ(pesagem(idPesagem, "ID_ENDERECO_ALMOXARIFADO").toInt(), enderecoA.toInt());
    EXPECT_EQ(pesagem(idPesagem, "ID_TIPIFICACAO_GADO_B").toInt(), tipificacaoB.toInt());
    EXPECT_EQ(pesagem(idPesagem, "ID_ENDERECO_ALMOXARIFADO_B").toInt(), enderecoB.toInt());
    // The weighing's single quality column now holds band B's quality 3.
    EXPECT_EQ(pesagem(idPesagem, "ID_QUALIDADE_CARCACA").toInt(), 3);
}

TEST_P(RegrasGravacao, MissingChoicesAreRefusedWhereTheWindowShowsThem)
{
    const QString informe = QStringLiteral("Informe Todas as Classificações !");
    struct Caso
    {
        const char* nome;
        std::function<void(mirvo::station::TClassificacaoFinalDados&)> ajuste;
        bool idadeVisivel;
        QString esperado;
    };
    // Each case closes one list; a closed list counts as a missing choice. All cases have the age
    // panel visible, so the age list is checked as well.
    const std::vector<Caso> casos = {
        {"typification", [](auto& d) { d.cds_Tipificacao.close(); }, true, informe},
        {"carcass typification", [](auto& d) { d.cds_TipificacaoCarcaca.close(); }, true, informe},
        {"quality", [](auto& d) { d.cds_Qualidade.close(); }, true, informe},
        {"address", [](auto& d) { d.cds_Endereco.close(); }, true, informe},
        {"age shown", [](auto& d) { d.cds_Idade.close(); }, true, informe},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Record 2 is reopened for every case before that case's list is closed.
        abre(2);
        caso.ajuste(nucleo().dados);
        const bool idadeVisivel = caso.idadeVisivel;
        painelIdade = idadeVisivel;
        EXPECT_EQ(grava(), caso.esperado);
        ASSERT_EQ(operador().shown().size(), 1u);
        EXPECT_EQ(operador().shown()[0].form, ScriptedOperatorInteraction::Form::StationMessage);
        // A refused save leaves the record open and CLASSIFICADO unset, so the operator can
        // complete the choices and try again.
        EXPECT_TRUE(nucleo().registroAberto()) << "the record stays open";
        EXPECT_EQ(coluna(2, QStringLiteral("NVL(CLASSIFICADO,0)")).toInt(), 0);
    }
}

TEST_P(RegrasGravacao, SpeciesNotFoundComesFromTheRecordWithItsFirstAgeRange)
{
    abre(3);
    // Read before the save, to show that the record's own species survives the closed list.
    const QVariant especie = coluna(3, QStringLiteral("ID_ESPECIE"));
    nucleo().dados.cds_Especie.close(); // the species shown matches no active species
    ASSERT_EQ(grava(), kOk);
    EXPECT_EQ(coluna(3, QStringLiteral("ID_ESPECIE")).toInt(), especie.toInt());
    // With no species shown, the expected age is the lowest ID_IDADE in the whole IDADE table.
    const QVariant primeira = escalar(QStringLiteral("SELECT MIN(I.ID_IDADE) FROM MIRVO_PEC.IDADE I"));
    EXPECT_EQ(coluna(3, QStringLiteral("ID_IDADE")).toInt(), primeira.toInt());
}

TEST_P(RegrasGravacao, DocumentAgeRuleWithAndWithoutTolerance)
{
    // Destination 1 is disqualified by the document's age; the chosen range is 24 to 30 months.
    struct Caso
    {
        bool tolerancia;
        int mesesNascimento;
        int idadeDocumento;
        int linhas;
        bool painel = true;
    };
    // With tolerance, the table expects 22 and 32 months to pass and 21 and 33 to add one row, two
    // months either side of 24–30. Without tolerance, at 27 months, document age 2 passes and age
    // 3 adds a row. With the panel hidden, even 33 months adds nothing.
    const Caso casos[] = {
        {true, 22, 1, 0}, {true, 32, 5, 0},  {true, 21, 1, 1},  {true, 33, 5, 1},
        {true, 27, 2, 0}, {false, 27, 2, 0}, {false, 27, 3, 1}, {true, 33, 5, 0, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("painel %4, tolerância %1, %2 meses, idade %3")
                         .arg(caso.tolerancia)
                         .arg(caso.mesesNascimento)
                         .arg(caso.idadeDocumento)
                         .arg(caso.painel)
                         .toStdString());
        // TOLERANCIA_MES stays at 2 in every case; only the switch changes.
        ajusta(QStringLiteral(
                   "UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_TOLERANCIA_DESCL_IDADE = %1, TOLERANCIA_MES = 2")
                   .arg(caso.tolerancia ? 1 : 0));
        especieDoGenero(4, 1);
        // Resets record 4 for each case: destination 1, no age, unclassified, no weighing. It
        // points at the lowest ID_DIA, which is the row updated below.
        atualizaRegistro(4, QStringLiteral("PROCEDENCIA_FINAL = 1, ID_IDADE = NULL, CLASSIFICADO = 0, "
                                           "ID_CARCACA_PESAGEM = NULL, ID_DIA = (SELECT MIN(ID_DIA) FROM "
                                           "MIRVO_PEC.DIA)"));
        const bool painel = caso.painel;
        painelIdade = painel;
        // Earlier rows are removed so the count reflects only this case's save.
        executa(QStringLiteral("DELETE FROM MIRVO_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = (SELECT "
                               "ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND "
                               "SEQUENCIA_ABATE = 4)"));
        // The birth date is bound at midnight, mesesNascimento months before hoje(). The document
        // age is bound as given.
        mirvo::test::sql::executa(
            conexao(),
            QStringLiteral(
                "UPDATE MIRVO_PEC.DIA SET DATA_NASCIMENTO = :NASCIMENTO, ID_IDADE = :IDADE WHERE ID_DIA = "
                "(SELECT ID_DIA FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE "
                "= 4)"),
            {{QStringLiteral("NASCIMENTO"), QDateTime(hoje().addMonths(-caso.mesesNascimento), QTime(0, 0))},
             {QStringLiteral("IDADE"), caso.idadeDocumento}});
        abre(4);
        // ID_IDADE 2 is the 24–30 month range named above.
        escolhe(nucleo().dados.cds_Idade, QStringLiteral("ID_IDADE"), 2);
        ASSERT_EQ(grava(), kOk);
        EXPECT_EQ(anomalias(4, QStringLiteral("I#D.I.A.")), caso.linhas);
        if (caso.linhas) {
            const QVariant banda = escalar(QStringLiteral(
                "SELECT H.BANDA || H.PONTO_CONTROLE || H.RESULTADO_CLASSIFICACAO FROM "
                "MIRVO_PEC.HISTORICO_ANOMALIA H "
                "JOIN MIRVO_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE WHERE "
                "R.CODIGO_EMPRESA = 1 AND R.SEQUENCIA_ABATE = 4"));
            // BANDA, PONTO_CONTROLE and RESULTADO_CLASSIFICACAO are concatenated, so "AFINNE"
            // means band A, point FIN and result NE.
            EXPECT_EQ(banda.toString(), QStringLiteral("AFINNE"));
        }
    }
}

TEST_P(RegrasGravacao, DocumentAgeReasonThatDoesNotDisqualifyClearsTheReason)
{
    // Destination 3 keeps carcasses whatever the document's age says.
    for (const bool outraAnomalia : {false, true}) {
        SCOPED_TRACE(outraAnomalia);
        especieDoGenero(5, 1);
        // MOTIVO_DESCLASSIFICACAO starts as 'CONT' each pass. The save must then either clear it
        // or keep it.
        atualizaRegistro(
            5, QStringLiteral("PROCEDENCIA_FINAL = 3, ID_IDADE = NULL, CLASSIFICADO = 0, "
                              "ID_CARCACA_PESAGEM = NULL, MOTIVO_DESCLASSIFICACAO = 'CONT', ID_DIA = "
                              "(SELECT MIN(ID_DIA) FROM MIRVO_PEC.DIA)"));
        if (outraAnomalia)
            executa(QStringLiteral(
                "INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                "ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, "
                "BANDA) SELECT 900001, ID_REGISTRO_ABATE, 'NE', 'CONT', 'CAL', 'AB' FROM "
                "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 5"));
        abre(5);
        escolhe(nucleo().dados.cds_Idade, QStringLiteral("ID_IDADE"), 2);
        ASSERT_EQ(grava(), kOk);
        EXPECT_EQ(anomalias(5, QStringLiteral("I#D.I.A.")), 0);
        // Alone, the reason is cleared. When another anomaly row carries 'CONT', the reason stays.
        EXPECT_EQ(coluna(5, QStringLiteral("MOTIVO_DESCLASSIFICACAO")).toString(),
                  outraAnomalia ? QStringLiteral("CONT") : QString());
    }
}

TEST_P(RegrasGravacao, AgeNotAllowedForTheGenderClosesTheRecord)
{
    especieDoGenero(6, 3); // young females: up to 30 months
    abre(6);
    escolhe(nucleo().dados.cds_Idade, QStringLiteral("ID_IDADE"), 1);
    // Their age list offers only the two first ranges; the range shown is made the fourth.
    nucleo().dados.cds_Idade.close();
    nucleo().dados.cds_Idade.setParameter(QStringLiteral("ID_ESPECIE"), 1);
    nucleo().dados.cds_Idade.open();
    escolhe(nucleo().dados.cds_Idade, QStringLiteral("ID_IDADE"), 4);
    // The refusal closes cds_Registro rather than leaving it open, unlike the missing-choice
    // refusal.
    EXPECT_EQ(grava(), QStringLiteral("Idade não permitida para o Gênero Informado! "));
    EXPECT_EQ(operador().shown().back().form, ScriptedOperatorInteraction::Form::AutoClosing);
    EXPECT_FALSE(nucleo().dados.cds_Registro.isActive());
    EXPECT_EQ(coluna(6, QStringLiteral("NVL(CLASSIFICADO,0)")).toInt(), 0);
}

TEST_P(RegrasGravacao, ChronologyReplacesEveryEarlierRowOfItsReason)
{
    especieDoGenero(7, 1);
    atualizaRegistro(7, QStringLiteral("PROCEDENCIA_FINAL = 1, ID_IDADE = NULL"));
    // Destination 1 is set on the lot, which is where the chronology window comes from.
    executa(QStringLiteral(
        "UPDATE MIRVO_PEC.LOTE_ABATE SET ID_DESTINO_ABATE = 1 WHERE ID_LOTE_ABATE = (SELECT "
        "ID_LOTE_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 7)"));
    // A CRONO row for band B with the fixed id 900002. It shows whether the band A save keeps or
    // replaces earlier rows.
    executa(QStringLiteral(
        "INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
        "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA) SELECT 900002, "
        "ID_REGISTRO_ABATE, 'NE', 'CRONO', 'FIN', 'B' FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
        "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 7"));
    // 30 months fit the destination's window: the earlier row stays alone.
    abre(7);
    escolhe(nucleo().dados.cds_Idade, QStringLiteral("ID_IDADE"), 2);
    ASSERT_EQ(grava(), kOk);
    EXPECT_EQ(anomalias(7, QStringLiteral("CRONO")), 1);
    EXPECT_EQ(
        escalar(QStringLiteral("SELECT BANDA FROM MIRVO_PEC.HISTORICO_ANOMALIA WHERE ID_HISTORICO_ANOMALIA = "
                               "900002"))
            .toString(),
        QStringLiteral("B"));

    // 42 months do not: the row of the other band gives way to one of this band.
    atualizaRegistro(7, QStringLiteral("CLASSIFICADO = 0, ID_IDADE = NULL, ID_CARCACA_PESAGEM = NULL"));
    abre(7);
    escolhe(nucleo().dados.cds_Idade, QStringLiteral("ID_IDADE"), 4);
    ASSERT_EQ(grava(), kOk);
    // Still exactly one CRONO row, but no longer 900002: the band B row was replaced, not added
    // to.
    EXPECT_EQ(anomalias(7, QStringLiteral("CRONO")), 1);
    EXPECT_EQ(escalar(QStringLiteral(
                          "SELECT COUNT(1) FROM MIRVO_PEC.HISTORICO_ANOMALIA WHERE ID_HISTORICO_ANOMALIA = "
                          "900002"))
                  .toInt(),
              0);
}

TEST_P(RegrasGravacao, StoragePlanSavesWithoutAddress)
{
    // The storage plan switch sits on the production line. Q_LinhaProducao is reopened for company
    // 1 and today, and then CarregaParametros rereads it; without that, the new value would not be
    // seen.
    executa(QStringLiteral("UPDATE MIRVO_PCP.LINHA_PRODUCAO SET UTILIZA_PLANO_ARMAZENAGEM = 1"));
    nucleo().dados.Q_LinhaProducao.close();
    nucleo().dados.Q_LinhaProducao.setParameter(QStringLiteral("codigo_empresa"), 1);
    nucleo().dados.Q_LinhaProducao.setParameter(QStringLiteral("data_abate"), hoje().startOfDay());
    nucleo().dados.Q_LinhaProducao.open();
    nucleo().CarregaParametros();
    ASSERT_TRUE(nucleo().parametros.usaPlanoArmazenagem());
    abre(8);
    // The address list has rows, so the NULL address below comes from the plan, not from an empty
    // list.
    ASSERT_FALSE(nucleo().dados.cds_Endereco.isEmpty());
    ASSERT_EQ(grava(), kOk);
    EXPECT_EQ(coluna(8, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    EXPECT_TRUE(coluna(8, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).isNull());
    EXPECT_TRUE(nucleo().estado.vEndereco.isNull());
}

TEST_P(RegrasGravacao, FullChamberRefusesWithOnePlaceLeftAccepted)
{
    // Sequence 9 is used with one place left, sequence 10 with none.
    for (const int restante : {1, 0}) {
        SCOPED_TRACE(restante);
        const int sequencia = 10 - restante;
        abre(sequencia);
        const QVariant endereco =
            nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
        // Capacity = the whole pieces the chamber holds today (halves count one half) + what is left.
        const double enderecado = nucleo().dados.CDS_Camara.value(QStringLiteral("ENDERECADO")).toDouble();
        // The cast truncates ENDERECADO. If it reads 7.5, capacity becomes 8 with one place left
        // and 7 with none.
        executa(
            QStringLiteral("UPDATE MIRVO_MAT.CAMARA SET CAPACIDADE = %1 WHERE ID_CAMARA = (SELECT ID_CAMARA "
                           "FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO WHERE ID_ENDERECO_ALMOXARIFADO = %2)")
                .arg(static_cast<int>(enderecado) + restante)
                .arg(endereco.toString()));
        const QString resultado = grava();
        if (restante == 1) {
            EXPECT_EQ(resultado, kOk);
            // focosEndereco counts how often the address field took the focus; an accepted save
            // never moves it there.
            EXPECT_EQ(focosEndereco, 0);
            continue;
        }
        EXPECT_EQ(resultado, QStringLiteral("Capacidade da Câmara Esgotada! "));
        EXPECT_EQ(operador().shown().back().fontSize, 18);
        EXPECT_EQ(operador().shown().back().form, ScriptedOperatorInteraction::Form::StationMessage);
        EXPECT_EQ(focosEndereco, 1);
        EXPECT_TRUE(nucleo().registroAberto());
        EXPECT_EQ(coluna(sequencia, QStringLiteral("NVL(CLASSIFICADO,0)")).toInt(), 0);
        // The chamber list stays open after the refusal, so a new address can be chosen and
        // checked.
        EXPECT_TRUE(nucleo().dados.CDS_Camara.isActive());
    }
}

TEST_P(RegrasGravacao, ABandAnotherStationSavedSinceTheReadIsRefusedAsAlreadyRead)
{
    struct Caso
    {
        int sequencia;
        const char* banda;
        const char* salvaNaOutraEstacao;
        bool recusa;
    };
    // The record is read, then another station's save is simulated by direct SQL. A band is
    // refused only when its own column was set; band B still saves after band A was saved
    // elsewhere.
    for (const Caso& caso :
         {Caso{11, "A", "CLASSIFICADO = 1", true}, Caso{12, "B", "CLASSIFICADO_BANDA_B = 1", true},
          Caso{13, "B", "CLASSIFICADO = 1", false}}) {
        SCOPED_TRACE(caso.sequencia);
        abre(caso.sequencia, QLatin1String(caso.banda));
        atualizaRegistro(caso.sequencia, QLatin1String(caso.salvaNaOutraEstacao));
        // Cleared so that only the refusal message is counted.
        operador().clear();
        const QString resultado = grava();
        if (!caso.recusa) {
            EXPECT_EQ(resultado, kOk);
            EXPECT_EQ(coluna(caso.sequencia, QStringLiteral("NVL(CLASSIFICADO_BANDA_B,0)")).toInt(), 1);
            continue;
        }
        EXPECT_EQ(resultado, QStringLiteral("Crachá inexistente ou Já foi Lido ! "));
        ASSERT_EQ(operador().shown().size(), 1u);
        EXPECT_EQ(operador().shown().back().form, ScriptedOperatorInteraction::Form::AutoClosing);
        // Nothing of this station's save reached the record: no weighing taken, no choices written.
        EXPECT_TRUE(coluna(caso.sequencia, QStringLiteral("ID_CARCACA_PESAGEM")).isNull());
        EXPECT_TRUE(coluna(caso.sequencia, caso.banda == QLatin1String("A")
                                               ? QStringLiteral("ID_TIPIFICACAO")
                                               : QStringLiteral("ID_TIPIFICACAO_B"))
                        .isNull());
    }
}

MIRVO_INSTANTIATE_FOR_ENGINES(RegrasGravacao);

} // namespace
