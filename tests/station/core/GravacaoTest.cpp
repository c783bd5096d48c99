// The save-and-print flow on both engines: the badge and band checks before anything is written, one
// transaction around the post committed or rolled back whole, the reports, the labels and the reset.
#include "FluxoGravacaoPlanta.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"

using mirvo::host::ScriptedOperatorInteraction;
using mirvo::station::DesfechoGravacao;
using mirvo::test::gravacao::GravacaoTeste;
using Form = ScriptedOperatorInteraction::Form;

namespace {

// Adds read-backs to the GravacaoTeste plant. They report what a save left behind: the classified
// rows, the audit rows, existing occurrence codes and whether the carcass record is still being
// edited.
class Gravacao : public GravacaoTeste
{
protected:
    // Joins every text the operator was shown with '|'. A failed expectation can then stream all
    // of them on one line.
    QString mensagens() const { return operadorTextos().join(QLatin1Char('|')); }
    // Casts away const so this const helper can call operador() through a non-const fixture.
    QStringList operadorTextos() const { return const_cast<Gravacao*>(this)->operador().texts(); }
    // Counts company-1 records with the whole/band-A mark or the band-B mark set. A record with
    // both marks counts once, because the OR is per row. After one save the plant situations
    // therefore expect exactly 1, and 0 when nothing was classified.
    int classificados()
    {
        return escalar(
                   QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
                                  "AND (CLASSIFICADO = 1 OR CLASSIFICADO_BANDA_B = 1)"))
            .toInt();
    }
    // Counts every audit row, whatever form wrote it. The audit test expects 0 before the switch
    // is turned on, so these totals are absolute.
    int auditoria() { return escalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO.LOG_MIRVO")).toInt(); }
    // Returns the code at position indice in ascending code order, so 0 is the smallest. Tests use
    // it to pick distinct, existing occurrence codes without hard-coding them.
    QString codigoOcorrencia(int indice)
    {
        return escalar(
                   QStringLiteral(
                       "SELECT CODIGO FROM MIRVO_PEC.OCORRENCIA_QUALIDADE ORDER BY CODIGO LIMIT 1 OFFSET %1")
                       .arg(indice))
            .toString();
    }
    // True while the carcass record is still in edit state, neither posted nor cancelled. This is
    // how tests tell "kept open so F9 can save it" apart from "reset after the save".
    bool emEdicao() const
    {
        return const_cast<Gravacao*>(this)->nucleo().dados.cds_Registro.state() ==
               mirvo::db::CachedDataSet::State::Edit;
    }
};

// Plant situations → what the flow wrote, said and printed.
struct Situacao
{
    // Label handed to SCOPED_TRACE, so a failure names its situation.
    const char* nome;
    const char* ajuste; // statement run before the save (empty: the plant as built)
    const char* cracha;
    // The value grava must return. Nenhum means the flow stopped before any transaction.
    DesfechoGravacao desfecho;
    int sequencia;             // record whose marks are checked (0: none)
    const char* colunaMarcada; // column that must read 1 after the save (empty: nothing classified)
    const char* mensagem;      // the one text shown (empty: none)
    // Zero means the font size is not checked.
    int fonte;                 // its font size
    const char* bandaImpressa; // band the labels were printed for (empty: no labels)
};

// Each code is four badge digits, a day-month-year date and, at a band-wise plant, a band letter.
// The plant as built is band-wise, and each ajuste applies only to its own row because the loop
// rebuilds the plant. For example, "001504122025A" carries 04/12/2025, which is not the slaughter
// day, so the operator sees "Data Etiqueta Inválida :04/12/2025". A band policy of 2 behaves like
// the band-wise plant, and "  AB A " is trimmed to 'AB A' before the integer check fails.
const Situacao kSituacoes[] = {
    {"BandAOfABandWisePlant", "", "001505122025A", DesfechoGravacao::Gravado, 15, "CLASSIFICADO", "", 0, "A"},
    {"BandBOfABandWisePlant", "", "001505122025B", DesfechoGravacao::Gravado, 15, "CLASSIFICADO_BANDA_B", "",
     0, "B"},
    {"WholeCarcassPlant", "UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 0",
     "001505122025", DesfechoGravacao::Gravado, 15, "CLASSIFICADO", "", 0, "AB"},
    {"TwelveCharactersAtAWholeCarcassPlantIsAWholeCarcass",
     "UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 0", "001605122025",
     DesfechoGravacao::Gravado, 16, "CLASSIFICADO", "", 0, "AB"},
    {"BadgeOnlyMethodSavesWholeCarcasses",
     "UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 0, METODO_IDENTIFICA_ANIMAL_ABATE = "
     "'C'",
     "0017", DesfechoGravacao::Gravado, 17, "CLASSIFICADO", "", 0, "AB"},
    {"BadgeOnlyMethodAtABandWisePlantNeverSaves",
     "UPDATE MIRVO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'C'", "0017", DesfechoGravacao::Nenhum,
     17, "", "É necessário que a ultima posição(13) do código de barras seja A ou B da banda! ", 12, ""},
    {"BandWisePlantWithoutBandLetter", "", "001505122025", DesfechoGravacao::Nenhum, 15, "",
     "É necessário que a ultima posição(13) do código de barras seja A ou B da banda! ", 12, ""},
    {"WholeCarcassPlantWithBandLetter", "UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 0",
     "001505122025A", DesfechoGravacao::Nenhum, 15, "", "Código de Barras Inválido!", 0, ""},
    {"BandPolicyNeitherZeroNorOneRefusesNoCode",
     "UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 2", "001505122025A",
     DesfechoGravacao::Gravado, 15, "CLASSIFICADO", "", 0, "A"},
    {"UnknownBadge", "", "091505122025A", DesfechoGravacao::Nenhum, 0, "",
     "Crachá inexistente ou Já foi Lido ! ", 0, ""},
    {"BadgeOfAnotherDay", "", "001504122025A", DesfechoGravacao::Nenhum, 15, "",
     "Data Etiqueta Inválida :04/12/2025", 0, ""},
    {"BadgeWithoutADate", "", "001599992025A", DesfechoGravacao::Nenhum, 15, "", "Data inválida", 18, ""},
    {"BadgeOfLettersAndBlanks", "", "  AB A ", DesfechoGravacao::Nenhum, 0, "",
     "'AB A' não é um valor inteiro válido", 12, ""},
    {"AutomaticClassificationMissingForBandA",
     "UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = 1", "001505122025A",
     DesfechoGravacao::Nenhum, 15, "", "Classificação automática da banda A não informada !", 15, ""},
    {"AutomaticClassificationMissingForBandB",
     "UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = 1", "001505122025B",
     DesfechoGravacao::Nenhum, 15, "", "Classificação automática da banda B não informada !", 15, ""},
};

TEST_P(Gravacao, PlantSituations)
{
    // All situations run inside one parameterised test, once per engine.
    for (const Situacao& s : kSituacoes) {
        SCOPED_TRACE(s.nome);
        // TearDown then SetUp rebuilds the fixture for every row. This way one row's parameter
        // changes, saved marks, texts and labels cannot leak into the next. The first TearDown
        // discards the plant gtest built before the body ran.
        TearDown();
        SetUp();
        // An empty ajuste is tested by its first character: no statement, plant as built.
        if (*s.ajuste)
            ajusta(QString::fromUtf8(s.ajuste));
        EXPECT_EQ(grava(QString::fromUtf8(s.cracha)), s.desfecho);
        // Every outcome, refusals included, must leave the connection outside a transaction.
        EXPECT_FALSE(conexao().inTransaction());

        // A situation that saves classifies exactly one record, and a refused one classifies none.
        EXPECT_EQ(classificados(), *s.colunaMarcada ? 1 : 0);
        if (*s.colunaMarcada) {
            EXPECT_EQ(coluna(s.sequencia, QString::fromUtf8(s.colunaMarcada)).toInt(), 1);
        }

        if (*s.mensagem) {
            // Exactly one text is expected. If there are more or fewer, the streamed list shows
            // what was actually displayed.
            EXPECT_EQ(operador().shown().size(), 1u) << mensagens().toStdString();
            // Guards the index so a failed size check does not go on to read an empty list.
            if (!operador().shown().empty()) {
                EXPECT_EQ(operador().shown()[0].text, QString::fromUtf8(s.mensagem));
                // Only rows with a non-zero fonte pin the size.
                if (s.fonte) {
                    EXPECT_EQ(operador().shown()[0].fontSize, s.fonte);
                }
            }
        } else {
            EXPECT_TRUE(operador().shown().empty()) << mensagens().toStdString();
        }

        if (*s.bandaImpressa) {
            // Exactly one label per save.
            EXPECT_EQ(impressoes.size(), 1u);
            // When no label was printed, continue skips this row's remaining checks, the reset
            // check included, so the missing print is reported once.
            if (impressoes.empty())
                continue;
            EXPECT_EQ(impressoes[0].banda, QString::fromUtf8(s.bandaImpressa));
            // The label carries the trimmed badge's first four characters, e.g. "0015" from
            // "001505122025A". The whole-carcass plant prints it for band "AB".
            EXPECT_EQ(impressoes[0].cracha, QString::fromUtf8(s.cracha).trimmed().left(4));
            // The label is printed after the transaction has ended, never inside it.
            EXPECT_FALSE(impressoes[0].emTransacao);
        } else {
            EXPECT_TRUE(impressoes.empty());
        }
        // A committed save resets the window; so does nothing that ended before the transaction.
        EXPECT_EQ(visao().eventos.contains(QStringLiteral("reinicia")),
                  s.desfecho != DesfechoGravacao::Nenhum);
    }
}

// A read refused before the commit leaves the last-label reprint on the carcass saved before it.
TEST_P(Gravacao, RefusedReadKeepsTheLastSavedBadgeForTheReprint)
{
    // Each read is refused at a different check before the commit: the date, the date's validity,
    // the band letter and the badge lookup.
    const struct
    {
        const char* nome;
        const char* cracha;
        const char* mensagem;
    } recusas[] = {
        {"another day", "001604122025B", "Data Etiqueta Inválida :04/12/2025"},
        {"no date", "001699992025B", "Data inválida"},
        {"no band letter", "001605122025",
         "É necessário que a ultima posição(13) do código de barras seja A ou B da banda! "},
        {"unknown badge", "091505122025B", "Crachá inexistente ou Já foi Lido ! "},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.nome);
        TearDown();
        SetUp();
        // Without this first save there is no saved badge to keep, so the rest of the case is
        // meaningless.
        ASSERT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
        // The save stores the four badge characters and the band separately. The reprint uses this
        // pair.
        EXPECT_EQ(nucleo().estado.vCracha, QStringLiteral("0015"));
        EXPECT_EQ(nucleo().estado.vBandaCracha, QStringLiteral("A"));
        // Clears the texts so the refusal's message is compared alone.
        operador().clear();
        EXPECT_EQ(grava(QString::fromUtf8(r.cracha)), DesfechoGravacao::Nenhum);
        EXPECT_EQ(mensagens(), QString::fromUtf8(r.mensagem));
        // The refused read left both values as the first save set them.
        EXPECT_EQ(nucleo().estado.vCracha, QStringLiteral("0015"));
        EXPECT_EQ(nucleo().estado.vBandaCracha, QStringLiteral("A"));
    }
}

TEST_P(Gravacao, DifMarksFollowTheTerminalAndTheBand)
{
    // Not a DIF terminal: every band writes the mark 0.
    executa(QStringLiteral(
        "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO_DIF = 1, CLASSIFICADO_DIF_BANDA_B = 0 "
        "WHERE SEQUENCIA_ABATE IN (15, 16) AND CODIGO_EMPRESA = 1"));
    // Records 15 and 16 were preset with the record mark 1. Each save here overwrites it with 0
    // for both bands.
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO_DIF")).toInt(), 0);
    EXPECT_EQ(grava(QStringLiteral("001605122025B")), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(16, QStringLiteral("CLASSIFICADO_DIF")).toInt(), 0);

    // A DIF terminal: band A marks the record, band B marks its own and leaves the record's as it was.
    ajusta(QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET TERMINAL_DIF = 1"));
    // Band B of record 17 is saved first, so the record column can be checked before band A
    // touches it. The record column was never preset, so it may still be null.
    EXPECT_EQ(grava(QStringLiteral("001705122025B")), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(17, QStringLiteral("CLASSIFICADO_DIF_BANDA_B")).toInt(), 1);
    EXPECT_TRUE(coluna(17, QStringLiteral("CLASSIFICADO_DIF")).isNull() ||
                coluna(17, QStringLiteral("CLASSIFICADO_DIF")).toInt() == 0);
    // Band A of the same record then sets the record's own mark.
    EXPECT_EQ(grava(QStringLiteral("001705122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(17, QStringLiteral("CLASSIFICADO_DIF")).toInt(), 1);
    EXPECT_TRUE(operador().shown().empty()) << mensagens().toStdString();
}

TEST_P(Gravacao, AuditRowsOnlyWhereTheSwitchIsZero)
{
    // The plant's switch is 1: neither a refused badge nor a save writes a row.
    EXPECT_EQ(grava(QStringLiteral("001505122025")), DesfechoGravacao::Nenhum);
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(auditoria(), 0);

    // Inverting the switch: 0 turns auditing on for the saves that follow.
    executa(QStringLiteral("UPDATE MIRVO.CONFIG_MIRVO SET ATIVA_LOG_AUDITORIA = 0"));
    EXPECT_EQ(grava(QStringLiteral("001605122025A")), DesfechoGravacao::Gravado);
    const QString registro = coluna(16, QStringLiteral("ID_REGISTRO_ABATE")).toString();
    const QString lote = coluna(16, QStringLiteral("ID_LOTE_ABATE")).toString();
    EXPECT_EQ(auditoria(), 1);
    // The observation joins the lot id, the record id and the raw code as read, separated by "; ",
    // e.g. "ID_LOTE_ABATE:<lot>; ID_REGISTRO_ABATE:<record>; Codigo de Barras:001605122025A".
    EXPECT_EQ(escalar(QStringLiteral("SELECT OBSERVACAO FROM MIRVO.LOG_MIRVO")).toString(),
              QStringLiteral("ID_LOTE_ABATE:") + lote + QStringLiteral("; ID_REGISTRO_ABATE:") + registro +
                  QStringLiteral("; Codigo de Barras:001605122025A"));
    EXPECT_EQ(escalar(QStringLiteral("SELECT FORM || '/' || ACTION FROM MIRVO.LOG_MIRVO")).toString(),
              QStringLiteral("F_ClassificacaoFinal/UPDATE"));

    // A band policy refusal writes one too, with the record that was open (none here).
    EXPECT_EQ(grava(QStringLiteral("001705122025")), DesfechoGravacao::Nenhum);
    // The refusal's row makes the total 2: one for the save and one for the refused code.
    EXPECT_EQ(auditoria(), 2);
}

TEST_P(Gravacao, RefusedPostRollsBackAndResets)
{
    // A non-empty recusaPost makes the post fail with that text, inside the transaction.
    recusaPost = QStringLiteral("Regra recusou.");
    // Desfeito: the transaction was opened and rolled back.
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Desfeito);
    EXPECT_FALSE(conexao().inTransaction());
    EXPECT_EQ(classificados(), 0);
    // The rule's own text, then the generic notice of a refused post.
    EXPECT_EQ(operadorTextos(),
              (QStringList{QStringLiteral("Regra recusou."), QStringLiteral("Operação cancelada.")}));
    // The generic notice is the second text, at font 12.
    EXPECT_EQ(operador().shown()[1].fontSize, 12);
    EXPECT_TRUE(impressoes.empty());
    EXPECT_TRUE(relatorios.isEmpty());
    // Unlike a refusal before the transaction, an undone save still resets the window and leaves
    // edit state.
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("reinicia")));
    EXPECT_FALSE(emEdicao());

    // The station goes on: the same badge saves once the rule lets it.
    recusaPost.clear();
    operador().clear();
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    EXPECT_TRUE(operador().shown().empty()) << mensagens().toStdString();
}

TEST_P(Gravacao, FailingStatementInsideTheTransactionUndoesTheWholeSave)
{
    // The occurrence insert fails after the record has been written: nothing of the save stays.
    visao().ocorrencias = true;
    // A first save with nothing noted succeeds and sets the baseline of one classified record.
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado); // occurrence-free save
    ASSERT_EQ(classificados(), 1);
    // From here, every insert into the occurrence table fails with this text.
    recusaEscrita(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA"), QStringLiteral("INSERT"),
                  QStringLiteral("ocorrencia recusada"));
    // Clears what the first save left, so the checks below see only the second save.
    impressoes.clear();
    relatorios.clear();
    visao().eventos.clear();
    operador().clear();

    // identifica opens record 16 and anotaOcorrencia notes one occurrence for band A. Grava is
    // then called directly, because the record is already identified.
    identifica(QStringLiteral("001605122025A"));
    anotaOcorrencia(codigoOcorrencia(0), QStringLiteral("A"));
    EXPECT_EQ(gravacao().Grava(), DesfechoGravacao::Desfeito);
    EXPECT_FALSE(conexao().inTransaction());
    // Only the first save's mark remains.
    EXPECT_EQ(classificados(), 1);
    // Record 16's update was written before the failing insert, and the rollback removed it too.
    EXPECT_EQ(coluna(16, QStringLiteral("CLASSIFICADO")).toInt(), 0);
    ASSERT_EQ(operador().shown().size(), 1u) << mensagens().toStdString();
    EXPECT_TRUE(operador().shown()[0].text.contains(QStringLiteral("ocorrencia recusada")))
        << mensagens().toStdString();
    // The database text is shown at font 12 here.
    EXPECT_EQ(operador().shown()[0].fontSize, 12);
    EXPECT_TRUE(impressoes.empty());
    EXPECT_TRUE(relatorios.isEmpty());
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("reinicia")));
    EXPECT_FALSE(emEdicao());
    // What the operator noted stays noted for the next try.
    EXPECT_EQ(nucleo().dados.cds_OcorrenciaQualidade.recordCount(), 1);
}

TEST_P(Gravacao, AChamberSummaryErrorSkipsNeitherTheLabelsNorTheResetNorTheSavesOwnText)
{
    // Chooses a window address before the save.
    visao().endereco =
        escalar(QStringLiteral("SELECT MIN(DESCRICAO) FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO")).toString();
    // Any attempt to open the chamber summary throws this error.
    nucleo().dados.CDS_Camara.beforeOpen = [](mirvo::db::CachedDataSet&) {
        throw mirvo::Error(QStringLiteral("resumo da câmara indisponível"));
    };
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    ASSERT_EQ(impressoes.size(), 1u);
    // The labels were printed before any text was shown. The summary failure came after printing
    // and did not prevent it.
    EXPECT_EQ(impressoes[0].mensagensAntes, 0u); // the labels first
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("reinicia")));
    // The summary error is the only text, and the committed save is kept.
    EXPECT_EQ(operadorTextos(), QStringList{QStringLiteral("resumo da câmara indisponível")});

    // Undone: the refusal's own texts come first, the summary's after them.
    operador().clear();
    visao().eventos.clear();
    recusaPost = QStringLiteral("Regra recusou.");
    // The undone save still tries the summary, so its error follows the refusal's two texts.
    EXPECT_EQ(grava(QStringLiteral("001605122025A")), DesfechoGravacao::Desfeito);
    EXPECT_EQ(operadorTextos(),
              (QStringList{QStringLiteral("Regra recusou."), QStringLiteral("Operação cancelada."),
                           QStringLiteral("resumo da câmara indisponível")}));
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("reinicia")));
}

// Another station holds the address past the wait: nothing is saved, the operator is told, and the carcass
// stays open so that F9 saves it once the other station is done.
TEST_P(Gravacao, AnotherStationsLockPastTheWaitKeepsTheCarcassOpenForF9)
{
    // The engines differ in how the other station holds the address and how the wait is limited.
    const bool sqlite = GetParam() == mirvo::test::TestEngine::SQLite;
    // The lowest address id is used as the address the save posts to.
    enderecoPost =
        escalar(QStringLiteral("SELECT MIN(ID_ENDERECO_ALMOXARIFADO) FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO"));
    // A second connection plays the other station, with its own open transaction.
    std::unique_ptr<mirvo::db::Connection> outra = banco().connect();
    outra->beginTransaction();
    // On the server engine the other station takes a row lock on that address with FOR UPDATE.
    if (!sqlite)
        outra->execute(
            QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO WHERE "
                           "ID_ENDERECO_ALMOXARIFADO = ") +
            enderecoPost.toString() + QStringLiteral(" FOR UPDATE"));
    // Limits this station's wait to 300 ms, so the save gives up instead of blocking the test.
    conexao().execute(sqlite ? QStringLiteral("PRAGMA busy_timeout = 300")
                             : QStringLiteral("SET lock_timeout = '300ms'"));

    // Nenhum: the lock failure is reported as nothing saved.
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Nenhum);
    EXPECT_EQ(operadorTextos(), QStringList{QStringLiteral(
                                    "Outra estação está gravando neste momento; tente novamente (F9).")});
    EXPECT_EQ(operador().shown()[0].fontSize, 12);
    EXPECT_FALSE(conexao().inTransaction());
    // The carcass stays in edit and the window is not reset, so F9 can retry without reading the
    // badge again.
    EXPECT_TRUE(emEdicao());
    EXPECT_FALSE(visao().eventos.contains(QStringLiteral("reinicia")));
    EXPECT_TRUE(impressoes.empty());
    // Ending the other station's transaction releases the address.
    outra->rollback();
    // Checked after the rollback so the count is read without waiting on the lock.
    EXPECT_EQ(classificados(), 0);

    operador().clear();
    // Grava on the still-open record plays the F9 press.
    EXPECT_EQ(gravacao().Grava(), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    EXPECT_EQ(impressoes.size(), 1u);
    EXPECT_TRUE(operador().shown().empty()) << mensagens().toStdString();
}

TEST_P(Gravacao, RefusedRecordUndoesTheWholeSaveAndPrintsNothing)
{
    // The database refuses the record itself while it is applied.
    recusaEscrita(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE"), QStringLiteral("UPDATE"),
                  QStringLiteral("registro recusado"));
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Desfeito);
    EXPECT_FALSE(conexao().inTransaction());
    EXPECT_EQ(classificados(), 0);
    // One text: the database's, auto-closing at font 10.
    ASSERT_EQ(operador().shown().size(), 1u) << mensagens().toStdString();
    EXPECT_TRUE(operador().shown()[0].text.contains(QStringLiteral("registro recusado")));
    // A database refusal is shown as an auto-closing text at font 10, not at font 12 like rule
    // refusals.
    EXPECT_EQ(operador().shown()[0].form, Form::AutoClosing);
    EXPECT_EQ(operador().shown()[0].fontSize, 10);
    // The station's error flag is raised.
    EXPECT_TRUE(nucleo().estado.vErro);
    EXPECT_TRUE(impressoes.empty());
    EXPECT_TRUE(relatorios.isEmpty());
    EXPECT_FALSE(emEdicao());
}

TEST_P(Gravacao, BandOrderRefusalInsideTheTransaction)
{
    // With this switch on, reading band B of a sequence whose band A is not yet classified is
    // refused. The refusal happens inside the transaction, so the outcome is Desfeito rather than
    // Nenhum.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET VALIDA_CLASSIF_FINAL_BANDA = 1"));
    EXPECT_EQ(grava(QStringLiteral("001505122025B")), DesfechoGravacao::Desfeito);
    EXPECT_EQ(operadorTextos(),
              QStringList{QStringLiteral(
                  "Atenção! É necessário ler a Etiqueta da banda \"A\" desta Sequência de Abate")});
    EXPECT_EQ(classificados(), 0);
    EXPECT_FALSE(conexao().inTransaction());
    EXPECT_TRUE(impressoes.empty());
}

TEST_P(Gravacao, ReportsAreWrittenWithTheSaveAndTheSenderIsToldAfterTheCommit)
{
    // The stand-in refuses reports written outside the save's transaction.
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    ASSERT_EQ(relatorios.size(), 1);
    // Each report is the band, the record id and the lot id, joined by ':'.
    EXPECT_EQ(relatorios[0], QStringLiteral("A:") +
                                 coluna(15, QStringLiteral("ID_REGISTRO_ABATE")).toString() +
                                 QLatin1Char(':') + coluna(15, QStringLiteral("ID_LOTE_ABATE")).toString());
    // The sender is told once, after the commit.
    EXPECT_EQ(relatoriosAvisados, 1);
    EXPECT_TRUE(operador().shown().empty());

    // Reports that cannot be written undo the save: a classified carcass is never left unreported.
    erroServico = QStringLiteral("Recurso não cadastrado");
    EXPECT_EQ(grava(QStringLiteral("001605122025A")), DesfechoGravacao::Desfeito);
    EXPECT_EQ(coluna(16, QStringLiteral("CLASSIFICADO")).toInt(), 0);
    // The single label is still the first save's; the undone save printed none.
    EXPECT_EQ(impressoes.size(), 1u);
    // The sender was not told about the undone save.
    EXPECT_EQ(relatoriosAvisados, 1);
    EXPECT_EQ(operadorTextos(), QStringList{QStringLiteral("Recurso não cadastrado")});
    EXPECT_FALSE(conexao().inTransaction());
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("reinicia")));
}

TEST_P(Gravacao, PrintErrorKeepsTheSaveCommitted)
{
    // The print fails after the commit.
    erroImpressao = QStringLiteral("Porta LPT1 indisponível");
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    // The printer error is the only text, at font 12, and the save stays committed and the window
    // resets.
    EXPECT_EQ(operadorTextos(), QStringList{QStringLiteral("Porta LPT1 indisponível")});
    EXPECT_EQ(operador().shown()[0].fontSize, 12);
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("reinicia")));
}

TEST_P(Gravacao, AddressRulesRunBeforeTheTransaction)
{
    const QString endereco =
        escalar(QStringLiteral("SELECT MIN(DESCRICAO) FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO")).toString();
    ASSERT_FALSE(endereco.isEmpty());
    const QString especie =
        escalar(QStringLiteral("SELECT MIN(DESCRICAO) FROM MIRVO_PEC.ESPECIE_GADO WHERE ATIVO = 1"))
            .toString();
    QStringList chamadas;
    // regrasEndereco holds the three address rules the flow asks before the transaction.
    auto& regras = regrasEndereco;
    bool recusa = false;
    // Records the address id it was asked about and passes, by returning true.
    regras.bloqueado = [&](const QVariant& id) {
        chamadas << QStringLiteral("bloqueado:") + id.toString();
        return true;
    };
    // Passes unless recusa is set, and checks that it runs outside any transaction.
    regras.capacidade = [&](const QVariant&) {
        chamadas << QStringLiteral("capacidade");
        EXPECT_FALSE(conexao().inTransaction());
        return !recusa;
    };
    // Records the species id it receives as its second argument and passes.
    regras.produto = [&](const QVariant&, const QVariant& id) {
        chamadas << QStringLiteral("produto:") + id.toString();
        return true;
    };
    // A window with an address and a species chosen, so every rule has something to check.
    visao().endereco = endereco;
    visao().especie = true;
    visao().descricaoEspecie = especie;
    // The ids behind the window's descriptions, to compare with what the rules received.
    const QString idEndereco = escalar(QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM "
                                                      "MIRVO_MAT.ENDERECO_ALMOXARIFADO WHERE DESCRICAO = '") +
                                       endereco + QLatin1Char('\''))
                                   .toString();
    const QString idEspecie =
        escalar(QStringLiteral("SELECT ID_ESPECIE_GADO FROM MIRVO_PEC.ESPECIE_GADO WHERE DESCRICAO = '") +
                especie + QStringLiteral("' AND ATIVO = 1"))
            .toString();

    recusa = true;
    // The capacity refusal stops the flow: the product rule is never asked and nothing is saved.
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Nenhum);
    EXPECT_EQ(chamadas,
              (QStringList{QStringLiteral("bloqueado:") + idEndereco, QStringLiteral("capacidade")}));
    EXPECT_EQ(classificados(), 0);
    EXPECT_TRUE(emEdicao()); // the operator may fix the address and save again

    recusa = false;
    chamadas.clear();
    // The same open record now passes all three rules in order: blocked, capacity, product.
    EXPECT_EQ(gravacao().Grava(), DesfechoGravacao::Gravado);
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("bloqueado:") + idEndereco, QStringLiteral("capacidade"),
                                     QStringLiteral("produto:") + idEspecie}));

    // Without addressing the capacity rule is not asked.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_END_CLASS_FINAL = 0"));
    chamadas.clear();
    EXPECT_EQ(grava(QStringLiteral("001605122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("bloqueado:") + idEndereco,
                                     QStringLiteral("produto:") + idEspecie}));
}

TEST_P(Gravacao, ElevenTypedCharactersSaveWithTheZeroPutInFront)
{
    // A whole-carcass plant, where a typing reader may drop the badge's leading zero.
    const struct
    {
        const char* digitado;
        int sequencia;
        const char* cracha;
    } casos[] = {{"01505122025", 15, "0015"}, {"11605122025", 116, "0116"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        TearDown();
        SetUp();
        // Only the whole-carcass plant takes eleven characters.
        ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 0"));
        EXPECT_EQ(grava(QString::fromLatin1(caso.digitado)), DesfechoGravacao::Gravado);
        EXPECT_TRUE(operador().shown().empty()) << mensagens().toStdString();
        EXPECT_EQ(coluna(caso.sequencia, QStringLiteral("CLASSIFICADO")).toInt(), 1);
        EXPECT_EQ(classificados(), 1);
        ASSERT_EQ(impressoes.size(), 1u);
        EXPECT_EQ(impressoes[0].cracha, QString::fromLatin1(caso.cracha));
        EXPECT_EQ(impressoes[0].banda, QStringLiteral("AB"));
    }
}

TEST_P(Gravacao, NothingToSave)
{
    // An empty badge field with the record already saved does nothing.
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    operador().clear();
    visao().eventos.clear();
    // An empty badge field with the focus elsewhere leaves nothing to identify.
    visao().cracha.clear();
    visao().comFoco = false;
    EXPECT_EQ(gravacao().Grava(), DesfechoGravacao::Nenhum);
    EXPECT_TRUE(operador().shown().empty());
    // No text, no reset event, nothing printed beyond the first save's label.
    EXPECT_TRUE(visao().eventos.isEmpty());
    EXPECT_EQ(impressoes.size(), 1u);
}

TEST_P(Gravacao, DateShownWhenTheSaveStartsIsTheSavesDate)
{
    // The field moves to another day while the first message of the save is up.
    int mudancas = 0;
    // The blocked-address rule runs during the save and moves the window's date one day forward.
    regrasEndereco.bloqueado = [&](const QVariant&) {
        visao().data = visao().data.addDays(1);
        ++mudancas;
        return true;
    };
    visao().endereco =
        escalar(QStringLiteral("SELECT MIN(DESCRICAO) FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO")).toString();
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    // The rule ran once. The save used the date it started with and still committed.
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    EXPECT_TRUE(operador().shown().empty()) << mensagens().toStdString();
}

TEST_P(Gravacao, SpeciesLockEndsSilentlyBeforeTheTransaction)
{
    // These switches together make the species choice locked once band B is classified.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = 1, "
                          "CONFIRMAR_GENERO_CLAS_FINAL = 1, ABATE_GENERO_NAO_NEGOCIADO = 1"));
    // Band B of record 15 is marked classified before band A is read.
    executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 1 "
                           "WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 15"));
    identifica(QStringLiteral("001505122025A"));
    // The operator picks another species than band B's.
    mirvo::db::CachedDataSet& especies = nucleo().dados.cds_Especie;
    ASSERT_GT(especies.recordCount(), 1);
    const QVariant daBandaB = coluna(15, QStringLiteral("ID_ESPECIE"));
    // Moves the species list to the first species that differs from band B's.
    for (especies.first(); especies.value(QStringLiteral("ID_ESPECIE_GADO")) == daBandaB;)
        especies.next();
    // The refusal happens before the transaction: the text is shown, and the record stays in edit
    // without a mark.
    EXPECT_EQ(gravacao().Grava(), DesfechoGravacao::Nenhum);
    EXPECT_EQ(operadorTextos(),
              QStringList{QStringLiteral(
                  "Atenção a espécie não pode ser alterada porque a Banda B já foi classificada.")});
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 0);
    EXPECT_FALSE(conexao().inTransaction());
    EXPECT_TRUE(impressoes.empty());
    EXPECT_TRUE(emEdicao());
}

TEST_P(Gravacao, OccurrencesTakeTheSavedBandExceptOnWholeCarcasses)
{
    visao().ocorrencias = true;
    const QString primeira = codigoOcorrencia(0);
    const QString segunda = codigoOcorrencia(1);
    // Lists the stored occurrences of one sequence as "code/band", ordered by code and then by
    // band.
    const auto gravadas = [this](int sequencia) {
        QStringList linhas;
        mirvo::db::SqlStatement q(
            conexao(), QStringLiteral("SELECT o.CODIGO, ro.BANDA FROM MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA ro "
                                      "JOIN MIRVO_PEC.OCORRENCIA_QUALIDADE o ON o.ID_OCORRENCIA_QUALIDADE = "
                                      "ro.ID_OCORRENCIA_QUALIDADE JOIN MIRVO_PEC.REGISTRO_ABATE r ON "
                                      "r.ID_REGISTRO_ABATE = ro.ID_REGISTRO_ABATE WHERE r.CODIGO_EMPRESA = 1 "
                                      "AND r.SEQUENCIA_ABATE = %1 ORDER BY o.CODIGO, ro.BANDA")
                           .arg(sequencia));
        q.execute();
        while (q.next())
            linhas << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return linhas;
    };

    // A band-A save stores every pending occurrence with band A.
    identifica(QStringLiteral("001505122025A"));
    // Noted with bands B and A, but a band-A save stores both as A.
    anotaOcorrencia(primeira, QStringLiteral("B"));
    anotaOcorrencia(segunda, QStringLiteral("A"));
    EXPECT_EQ(gravacao().Grava(), DesfechoGravacao::Gravado);
    EXPECT_EQ(gravadas(15), (QStringList{primeira + QStringLiteral("/A"), segunda + QStringLiteral("/A")}));
    // The list is closed once the save has committed.
    EXPECT_FALSE(nucleo().dados.cds_OcorrenciaQualidade.isActive());

    // A whole-carcass save keeps each occurrence's own band.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 0"));
    identifica(QStringLiteral("001605122025"));
    anotaOcorrencia(primeira, QStringLiteral("B"));
    // The same code noted twice with different bands is stored twice. "AB" sorts before "B".
    anotaOcorrencia(primeira, QStringLiteral("AB"));
    EXPECT_EQ(gravacao().Grava(), DesfechoGravacao::Gravado);
    EXPECT_EQ(gravadas(16), (QStringList{primeira + QStringLiteral("/AB"), primeira + QStringLiteral("/B")}));

    // With the panel hidden nothing pending is written.
    visao().ocorrencias = false;
    identifica(QStringLiteral("001705122025"));
    anotaOcorrencia(primeira, QStringLiteral("A"));
    EXPECT_EQ(gravacao().Grava(), DesfechoGravacao::Gravado);
    EXPECT_TRUE(gravadas(17).isEmpty());
    EXPECT_TRUE(operador().shown().empty()) << mensagens().toStdString();
}

} // namespace

// What the suite's lists and checks join on: each saved side's final destination, the lot's here.
TEST_P(Gravacao, SavedSidesCarryTheirFinalDestinationIntoTheClassifiedList)
{
    const QString siglaDoLote =
        escalar(QStringLiteral("SELECT D.SIGLA FROM MIRVO_PEC.REGISTRO_ABATE R INNER JOIN "
                               "MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                               "INNER JOIN MIRVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = "
                               "L.ID_DESTINO_ABATE WHERE R.CODIGO_EMPRESA = 1 AND "
                               "R.SEQUENCIA_ABATE = 15"))
            .toString();
    ASSERT_FALSE(siglaDoLote.isEmpty());
    ASSERT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    ASSERT_EQ(grava(QStringLiteral("001505122025B")), DesfechoGravacao::Gravado);

    mirvo::db::CachedDataSet& lista = nucleo().dados.CDS_CarcacasClassificadas;
    // Closing and reopening re-reads the classified list after both saves.
    lista.close();
    lista.open();
    QStringList linhas;
    // One row per saved side: sequence, band and the destination abbreviation.
    for (lista.first(); !lista.eof(); lista.next())
        linhas << lista.value(QStringLiteral("SEQUENCIA_ABATE")).toString() + QLatin1Char(' ') +
                      lista.value(QStringLiteral("BANDA")).toString() + QLatin1Char(' ') +
                      lista.value(QStringLiteral("SIGLA")).toString();
    linhas.sort(); // both saves carry the session's fixed clock
    EXPECT_EQ(linhas,
              (QStringList{QStringLiteral("15 A ") + siglaDoLote, QStringLiteral("15 B ") + siglaDoLote}));
}

// Instantiates every Gravacao test once per engine. GetParam() yields the engine, as the lock test
// reads it.
MIRVO_INSTANTIATE_FOR_ENGINES(Gravacao);
