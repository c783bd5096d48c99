// What runs after the post inside the save: the chamber's destination check with its prompts and the reason
// dialog's answer, the chamber display and the classified lists.
#include "FluxoGravacaoPlanta.h"

#include "database/SqlStatement.h"
#include "support/QtPrinters.h"

using mirvo::station::DesfechoGravacao;
using mirvo::test::gravacao::DestinoCamaraTeste;
using Form = mirvo::host::ScriptedOperatorInteraction::Form;

namespace {

constexpr int kHilton = 1; // priority 1
constexpr int kChina = 3;  // priority 3

// Fixture that replaces escolheMotivos with a hook. The hook logs each reason-dialog call in
// dialogos and answers from respostaDialogo, so every case can script the dialog as well as the
// confirmation prompt.
class PosGravacao : public DestinoCamaraTeste
{
protected:
    // The loop in ChamberDestinationPrompts calls TearDown and SetUp for each case, so this reset
    // is what gives every case an empty call log and a dialog that says yes by default.
    void SetUp() override
    {
        DestinoCamaraTeste::SetUp();
        // Cleared before the skip check, so a skipped engine still leaves an empty log behind.
        dialogos.clear();
        respostaDialogo = true;
        // On a skipped engine the hook is never installed and the test bodies do nothing useful.
        if (IsSkipped())
            return;
        // The operator ticks every reason offered and presses OK, or gives up.
        escolheMotivos = [this](const mirvo::station::PerguntaDestino& pergunta)
            -> std::optional<mirvo::station::MotivosEscolhidos> {
            // The call is logged before respostaDialogo is read, so a declined dialog still leaves
            // a trace: NoReasonWritten expects "2:HILTON" even though the dialog answers no.
            dialogos << QStringLiteral("%1:%2").arg(pergunta.prioridade).arg(pergunta.sigla);
            if (!respostaDialogo)
                return std::nullopt;
            // A real reason dialog is built on the core, so the reasons written are the ones that
            // dialog offers for this priority and abbreviation.
            mirvo::station::MotivoDesclassificacao dialogo(nucleo(), pergunta.prioridade, pergunta.sigla);
            // Indices 0 through size-1 tick every reason offered; an empty reason list gives an
            // empty selection.
            QList<int> todos;
            for (int i = 0; i < static_cast<int>(dialogo.motivos().size()); ++i)
                todos << i;
            // Any result other than Gravado is handled like the operator giving up, and the save
            // sees std::nullopt either way.
            if (dialogo.Ok(todos, pergunta.contexto) !=
                mirvo::station::MotivoDesclassificacao::ResultadoOk::Gravado)
                return std::nullopt;
            return dialogo.escolhidos();
        };
    }
    // One "priority:abbreviation" entry per dialog call. The entries are compared joined with '|',
    // so two calls would read "2:HILTON|2:HILTON".
    QStringList dialogos;
    bool respostaDialogo = true;
};

// Expected prompt when the stored carcass's destination is more demanding than the product's. The
// \r breaks and the doubled spaces are part of the text, because it is compared by equality.
const QString kCamaraExige =
    QStringLiteral("Produto não atende requisitos do destino definido para esta câmara ( "
                   "COTA HILTON  ). \rTodos os produtos endereçados nesta câmara serão "
                   "desclassificados ( CHINA ),\r deseja continuar?");
// Expected prompt for the opposite case, a product more demanding than the chamber.
const QString kProdutoExige =
    QStringLiteral("Produto habilitado para COTA HILTON, não atende requisitos do destino "
                   "para esta câmara \rEste produto será desclassificado ( COTA HILTON ),  "
                   "deseja continuar?");

TEST_P(PosGravacao, ChamberDestinationPrompts)
{
    struct Caso
    {
        const char* nome;
        int destinoCamara;  // destination of the carcass already stored (0: none stored)
        int destinoProduto; // destination of the carcass being saved
        int confirma;       // answer to the prompt (-1: no prompt expected)
        bool dialogo;       // the reason dialog's answer
        // Null means no prompt may be shown at all; otherwise it is the only text expected.
        const QString* texto;
        const char* chamada; // priority and abbreviation handed to the dialog
        DesfechoGravacao desfecho;
    };
    // Trace of the first row: Hilton stored, China posted, the prompt is confirmed and the dialog
    // says yes. The expected results are kCamaraExige, the call "2:HILTON", Gravado, one print and
    // CLASSIFICADO 1. When the prompt is declined, the dialog is never reached and the save ends
    // Desfeito.
    const Caso casos[] = {
        {"ChamberMoreDemandingConfirmed", kHilton, kChina, 1, true, &kCamaraExige, "2:HILTON",
         DesfechoGravacao::Gravado},
        {"ChamberMoreDemandingDeclined", kHilton, kChina, 0, true, &kCamaraExige, "",
         DesfechoGravacao::Desfeito},
        {"NoReasonWritten", kHilton, kChina, 1, false, &kCamaraExige, "2:HILTON", DesfechoGravacao::Desfeito},
        {"ProductMoreDemanding", kChina, kHilton, 1, true, &kProdutoExige, "2:HILTON",
         DesfechoGravacao::Gravado},
        {"SameDestination", kChina, kChina, -1, true, nullptr, "", DesfechoGravacao::Gravado},
        {"FirstCarcassOfTheAddress", 0, kChina, -1, true, nullptr, "", DesfechoGravacao::Gravado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The first pass also tears down the SetUp that gtest already ran. Each case therefore
        // starts from fresh data.
        TearDown();
        SetUp();
        // Zero stores nothing, so the address holds no carcass to compare against.
        if (c.destinoCamara)
            armazenado(10, c.destinoCamara);
        destinoPost = c.destinoProduto;
        // An answer is queued only where a prompt is expected.
        if (c.confirma >= 0)
            operador().answerNext(c.confirma == 1);
        respostaDialogo = c.dialogo;

        EXPECT_EQ(grava(QStringLiteral("001505122025A")), c.desfecho);
        // Whatever the outcome, Desfeito included, the save must not leave a transaction open.
        EXPECT_FALSE(conexao().inTransaction());
        if (c.texto) {
            EXPECT_EQ(operador().texts(), QStringList{*c.texto});
            // This guard keeps the form check from indexing an empty shown() list.
            if (!operador().shown().empty()) {
                EXPECT_EQ(operador().shown()[0].form, Form::Confirmation);
            }
        } else {
            EXPECT_TRUE(operador().shown().empty())
                << operador().texts().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(dialogos.join(QLatin1Char('|')), QString::fromLatin1(c.chamada));
        // Sequence 15 is the one in the badge's first four characters. It is classified only when
        // the save reaches Gravado.
        EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(),
                  c.desfecho == DesfechoGravacao::Gravado ? 1 : 0);
        // The address chooser takes the focus exactly when the operator declined the prompt
        // (confirma 0), not when the dialog gave up.
        EXPECT_EQ(visao().eventos.contains(QStringLiteral("focaEscolhaEndereco")), c.confirma == 0);
        // Each save that ends Gravado prints once; an undone save prints nothing.
        EXPECT_EQ(impressoes.size(), c.desfecho == DesfechoGravacao::Gravado ? 1u : 0u);
    }
}

// Both saves carry the Hilton/China conflict that would otherwise prompt. The first has the
// chooser closed; the second has the chooser open but VALIDA_DESTINO_CAMARA at 0. The second save
// uses sequence 16 so that it does not meet the already classified 15.
TEST_P(PosGravacao, NoCheckWithoutTheSwitchOrWithTheChooserClosed)
{
    armazenado(10, kHilton);
    destinoPost = kChina;
    visao().escolhaEndereco = false;
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET VALIDA_DESTINO_CAMARA = 0"));
    visao().escolhaEndereco = true;
    EXPECT_EQ(grava(QStringLiteral("001605122025A")), DesfechoGravacao::Gravado);
    EXPECT_TRUE(operador().shown().empty()) << operador().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogos.isEmpty());
}

// The chamber flag only adds a warning text. The save still ends Gravado and classifies the
// record.
TEST_P(PosGravacao, ChamberNotReleasedIsAWarningOnly)
{
    camaraNaoLiberada();
    destinoPost = kChina;
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(operador().texts(),
              QStringList{QStringLiteral("Atenção! Câmara não esta liberada no Sistema")});
    EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(), 1);
}

// Both view flags are set and the address list is opened for today, so that after the save there
// is an open list to position on the saved address.
TEST_P(PosGravacao, AfterApplyShowsTheAddressAndRefreshesTheLists)
{
    visao().enderecoExibido = true;
    visao().automaticaManual = true;
    nucleo().AbreEnderecos(mirvo::test::nucleo::hoje());
    destinoPost = kChina;
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    // The address list stands on the saved address; the display shows it, the badge takes the focus.
    EXPECT_EQ(nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toLongLong(),
              endereco.toLongLong());
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("exibeEndereco")));
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("focaCracha")));
    EXPECT_TRUE(visao().eventos.contains(QStringLiteral("lotes:esconde")));
    // The last classified sequence and the classified list include the save.
    EXPECT_EQ(nucleo().dados.Q_UltimaClassificacao.isActive(), true);
    ASSERT_TRUE(nucleo().dados.CDS_CarcacasClassificadas.isActive());
    // Sequence 15 comes from the badge, so the classified list's current row is the record just
    // saved.
    EXPECT_EQ(nucleo().dados.CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE")).toInt(), 15);
}

// The save's second apply refreshes the lists only when the reason dialog may have written since the first.
TEST_P(PosGravacao, TheListsAreReadAgainOnlyAfterTheReasonDialog)
{
    // The list's reads are counted by wrapping beforeOpen. The previous hook is still called, so
    // the list still opens as before.
    int leituras = 0;
    mirvo::db::CachedDataSet& lista = nucleo().dados.CDS_CarcacasClassificadas;
    const auto anterior = lista.beforeOpen;
    lista.beforeOpen = [&](mirvo::db::CachedDataSet& d) {
        ++leituras;
        anterior(d);
    };
    destinoPost = kChina;
    EXPECT_EQ(grava(QStringLiteral("001505122025A")), DesfechoGravacao::Gravado);
    // A save without any prompt reads the list once.
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(lista.value(QStringLiteral("SEQUENCIA_ABATE")).toInt(), 15);

    // Hilton is now stored while destinoPost is still China, so the second save meets the
    // confirmation prompt and then the reason dialog.
    armazenado(10, kHilton);
    operador().answerNext(true);
    leituras = 0;
    EXPECT_EQ(grava(QStringLiteral("001605122025A")), DesfechoGravacao::Gravado);
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("2:HILTON")});
    // The attempt that met the question, the attempt with the answer, and once more after its reasons.
    EXPECT_EQ(leituras, 3);
    // 16 is the second badge's sequence, so the list ends on the record whose reasons were just
    // written.
    EXPECT_EQ(lista.value(QStringLiteral("SEQUENCIA_ABATE")).toInt(), 16);
}

} // namespace

// Runs every TEST_P of this fixture once per engine that the macro lists.
MIRVO_INSTANTIATE_FOR_ENGINES(PosGravacao);
