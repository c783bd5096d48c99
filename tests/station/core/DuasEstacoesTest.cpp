// Two stations on one plant: while the first one's operator has a message or a question of a save up, the
// second saves into the same address and chamber in its normal time, because no window opens while a
// transaction holds a lock.
#include "FluxoGravacaoPlanta.h"

#include "support/QtPrinters.h"

using mirvo::station::DesfechoGravacao;
using mirvo::test::gravacao::DestinoCamaraTeste;

namespace {

constexpr int kHilton = 1;
constexpr int kChina = 3;

class DuasEstacoes : public DestinoCamaraTeste
{
protected:
    // While the text is up: the first station holds no transaction, and the other one saves.
    void aOutraGravaEnquanto(const QString& texto)
    {
        if (outraGravou)
            return;
        EXPECT_FALSE(conexao().inTransaction()) << texto.toStdString();
        std::chrono::milliseconds tempo{};
        EXPECT_EQ(gravaNaOutraEstacao(QStringLiteral("003005122025A"), tempo), DesfechoGravacao::Gravado);
        EXPECT_LT(tempo, std::chrono::milliseconds(1500)) << texto.toStdString();
        tempos.push_back(tempo);
        outraGravou = true;
    }

    bool outraGravou = false;
    std::vector<std::chrono::milliseconds> tempos;
};

TEST_P(DuasEstacoes, TheOtherStationSavesWhileAMessageOrQuestionIsUp)
{
    const QString kCamaraExige =
        QStringLiteral("Produto não atende requisitos do destino definido para esta câmara ( "
                       "COTA HILTON  ). \rTodos os produtos endereçados nesta câmara serão "
                       "desclassificados ( CHINA ),\r deseja continuar?");
    struct Caso
    {
        const char* nome;
        const char* recusa; // a refusal of the posting rules, with its message
        bool naoLiberada;   // the chamber-not-released warning
        bool pergunta;      // the destination question (answered yes when the dialog follows)
        bool dialogo;       // the other station saves while the reason dialog is up (then Cancel)
        const char* texto;  // the text the other station saves under (empty: the dialog)
        DesfechoGravacao desfecho;
    };
    const Caso casos[] = {
        {"refusal", "Informe Todas as Classificações !", false, false, false,
         "Informe Todas as Classificações !", DesfechoGravacao::Desfeito},
        {"warning", "", true, false, false, "Atenção! Câmara não esta liberada no Sistema",
         DesfechoGravacao::Gravado},
        {"question declined", "", false, true, false, "", DesfechoGravacao::Desfeito},
        {"reason dialog cancelled", "", false, true, true, "", DesfechoGravacao::Desfeito},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        outraGravou = false;
        recusaPost = QString::fromUtf8(c.recusa);
        if (c.naoLiberada)
            camaraNaoLiberada();
        if (c.pergunta) {
            armazenado(10, kHilton);
            destinoPost = kChina;
            operador().answerNext(c.dialogo);
        }
        const QString texto = c.pergunta ? kCamaraExige : QString::fromUtf8(c.texto);
        operador().whenShown([&](const mirvo::host::ScriptedOperatorInteraction::Shown& mostrado) {
            if (mostrado.text == texto && !c.dialogo)
                aOutraGravaEnquanto(mostrado.text);
        });
        escolheMotivos = [&](const mirvo::station::PerguntaDestino& pergunta)
            -> std::optional<mirvo::station::MotivosEscolhidos> {
            aOutraGravaEnquanto(QStringLiteral("motivos"));
            EXPECT_EQ(pergunta.texto, kCamaraExige);
            return std::nullopt; // Cancelar
        };

        EXPECT_EQ(grava(QStringLiteral("001505122025A")), c.desfecho);
        EXPECT_TRUE(outraGravou);
        EXPECT_FALSE(conexao().inTransaction());
        EXPECT_EQ(coluna(30, QStringLiteral("CLASSIFICADO")).toInt(), 1);
        EXPECT_EQ(coluna(15, QStringLiteral("CLASSIFICADO")).toInt(),
                  c.desfecho == DesfechoGravacao::Gravado ? 1 : 0);
        // Cancel writes nothing: no anomaly row for the carcass stored at the address nor for this one.
        EXPECT_EQ(
            escalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.HISTORICO_ANOMALIA H JOIN "
                                   "MIRVO_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE "
                                   "WHERE R.CODIGO_EMPRESA = 1 AND R.SEQUENCIA_ABATE IN (10, 15)"))
                .toInt(),
            0);
        operador().whenShown(nullptr);
    }
    std::cout << "[          ] the other station's saves (ms):";
    for (const auto t : tempos)
        std::cout << ' ' << t.count();
    std::cout << '\n';
}

// The seam itself: messages of a transaction wait for its end, in order; a question inside one is refused.
TEST_P(DuasEstacoes, NoWindowOpensWhileATransactionIsOpen)
{
    mirvo::host::ScriptedOperatorInteraction real;
    mirvo::station::OperadorForaDeTransacao operador(real, conexao());
    conexao().beginTransaction();
    operador.showAutoClosingMessage(QStringLiteral("primeira"), 12);
    operador.showStationMessage(QStringLiteral("segunda"), 18);
    EXPECT_TRUE(real.shown().empty());
    try {
        operador.askConfirmation(QStringLiteral("continua?"));
        ADD_FAILURE() << "a question inside a transaction must be refused";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Pergunta ao operador com uma transação aberta: continua?"));
    }
    operador.mostraAdiadas(); // still open: nothing yet
    EXPECT_TRUE(real.shown().empty());
    conexao().rollback();

    operador.showMessage(mirvo::host::MessageKind::Information, QStringLiteral("terceira"));
    ASSERT_EQ(real.texts(), (QStringList{QStringLiteral("primeira"), QStringLiteral("segunda"),
                                         QStringLiteral("terceira")}));
    EXPECT_EQ(real.shown()[0].form, mirvo::host::ScriptedOperatorInteraction::Form::AutoClosing);
    EXPECT_EQ(real.shown()[1].fontSize, 18);
    real.answerNext(true);
    EXPECT_TRUE(operador.askConfirmation(QStringLiteral("continua?")));
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(DuasEstacoes);
