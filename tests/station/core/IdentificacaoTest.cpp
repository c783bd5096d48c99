// Identification of a carcass from a reader packet or a typed badge, on both engines, without a window.
#include "NucleoPlanta.h"

#include "database/Errors.h"
#include "station/core/IdentificacaoCarcaca.h"

#include <QStringList>
#include <string>
#include <vector>

using mirvo::host::ScriptedOperatorInteraction;
using mirvo::station::ContextoIdentificacao;
using mirvo::station::IdentificacaoCarcaca;
using mirvo::station::ResultadoIdentificacao;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::NucleoTeste;
using Foco = ResultadoIdentificacao::Foco;
using Form = ScriptedOperatorInteraction::Form;

namespace {

// The trailing space is part of the text and is compared exactly.
const QString kInexistente = QStringLiteral("Crachá inexistente ou Já foi Lido ! ");

// Both the slaughter date and its dd/MM/yyyy text come from hoje(), so a label is valid only if it
// carries that day. The field has focus and printing is manual unless the caller says otherwise.
ContextoIdentificacao contexto(bool impressaoAutomatica = false, bool comFoco = true)
{
    ContextoIdentificacao c;
    c.campoCrachaComFoco = comFoco;
    c.impressaoAutomatica = impressaoAutomatica;
    c.dataAbate = hoje();
    c.textoDataAbate = hoje().toString(QStringLiteral("dd/MM/yyyy"));
    return c;
}

// What an identification left: the badge open (stored form), in edit or not, the band, the message.
struct Esperado
{
    // The stored form is the badge, '/', then the sequence, e.g. "0012/12".
    QString crachaAberto; // empty: no record open
    bool emEdicao;
    QString banda;
    Form forma;
    QString mensagem; // empty: none shown
};

class Identificacao : public NucleoTeste
{
protected:
    // The band is checked only when given. When a message is expected, exactly one must have been
    // shown, with the expected text and form.
    void confere(const Esperado& e)
    {
        EXPECT_EQ(crachaAberto(), e.crachaAberto);
        EXPECT_EQ(nucleo().dados.cds_Registro.state() == mirvo::db::CachedDataSet::State::Edit, e.emEdicao);
        if (!e.banda.isEmpty()) {
            EXPECT_EQ(nucleo().estado.vBanda, e.banda);
        }
        if (e.mensagem.isEmpty()) {
            EXPECT_TRUE(operador().shown().empty())
                << operador().texts().join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(operador().shown().size(), 1u)
                << operador().texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(operador().shown()[0].text, e.mensagem);
            EXPECT_EQ(operador().shown()[0].form, e.forma);
        }
    }
    // Closes the record, puts the band back to "AB" and clears the texts. Each case then starts
    // with nothing open, and a case expecting "AB" shows that the band was left untouched.
    void recomeca()
    {
        nucleo().dados.cds_Registro.close();
        nucleo().estado.vBanda = QStringLiteral("AB");
        operador().clear();
    }
};

TEST_P(Identificacao, ReaderPacketsOpenTheRecordOfTheirBadgeDateAndBand)
{
    struct Caso
    {
        std::string nome;
        QByteArray pacote;
        Esperado esperado;
        Foco foco;
    };
    // A valid band-A packet followed by 5000 sevens. The surplus does not stop band A from being
    // found.
    const QString longo = QStringLiteral("0012.05.12.2025.A") + QString(5000, QLatin1Char('7'));
    const std::vector<Caso> casos{
        {"dots", "0012.05.12.2025.A", {"0012/12", true, "A", Form::MessageBox, {}}, Foco::Especie},
        {"band B", "0012.05.12.2025.B", {"0012/12", true, "B", Form::MessageBox, {}}, Foco::Especie},
        {"no band", "0012.05.12.2025", {"0012/12", true, "AB", Form::MessageBox, {}}, Foco::Especie},
        {"other letter", "0012.05.12.2025.Z", {"0012/12", true, "AB", Form::MessageBox, {}}, Foco::Especie},
        {"lower case a is dropped",
         "0012.05.12.2025.a",
         {"0012/12", true, "AB", Form::MessageBox, {}},
         Foco::Especie},
        {"very long", longo.toLatin1(), {"0012/12", true, "A", Form::MessageBox, {}}, Foco::Especie},
        {"NUL inside",
         QByteArray("0012\0.05.12.2025.A", 19),
         {"0012/12", true, "A", Form::MessageBox, {}},
         Foco::Especie},
        {"label of another day",
         "0012.06.12.2025.A",
         {"0012/12", false, "A", Form::AutoClosing, QStringLiteral("Data da Etiqueta Inválida: 06/12/2025")},
         Foco::Nenhum},
        {"no such badge",
         "9999.05.12.2025.A",
         {{}, false, "A", Form::AutoClosing, kInexistente},
         Foco::Cracha},
        {"date that is none",
         "0012.31.02.2025.A",
         {{}, false, "AB", Form::StationMessage, QStringLiteral("Data inválida")},
         Foco::Nenhum},
        {"badge only",
         "12",
         {{}, false, "AB", Form::StationMessage, QStringLiteral("Data inválida")},
         Foco::Nenhum},
        {"empty code", "....", {{}, false, "AB", Form::MessageBox, {}}, Foco::Nenhum},
        {"nothing", "", {{}, false, "AB", Form::MessageBox, {}}, Foco::Nenhum},
        {"binary",
         QByteArray("\x01\xff\x00\x7f\r", 5),
         {{}, false, "AB", Form::MessageBox, {}},
         Foco::Nenhum},
    };
    // One identification object is reused across the cases. recomeca resets what each case left.
    IdentificacaoCarcaca identificacao(nucleo());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        recomeca();
        const ResultadoIdentificacao r =
            identificacao.DataPacketLeitorPacket(QString::fromLatin1(caso.pacote), contexto());
        confere(caso.esperado);
        EXPECT_EQ(r.foco, caso.foco);
        // Without automatic printing no packet here saves, and only a leading letter yields a
        // command.
        EXPECT_FALSE(r.grava);
        EXPECT_FALSE(r.comando.has_value());
    }
}

TEST_P(Identificacao, APacketLeadingWithALetterIsACommandAndOnlyTheBadgeFieldTakesABadge)
{
    IdentificacaoCarcaca identificacao(nucleo());
    // A packet whose first kept character is a letter is returned whole and upper-cased as a
    // command, and no record is opened.
    ResultadoIdentificacao r = identificacao.DataPacketLeitorPacket(QStringLiteral("B123 xaltu"), contexto());
    ASSERT_TRUE(r.comando.has_value()) << "the first kept character is the letter B";
    EXPECT_EQ(*r.comando, QStringLiteral("B123 XALTU"));
    EXPECT_EQ(crachaAberto(), QString());

    // With the badge field unfocused, the packet neither fills the field nor opens a record nor
    // shows a text.
    r = identificacao.DataPacketLeitorPacket(QStringLiteral("0012.05.12.2025.A"), contexto(false, false));
    EXPECT_FALSE(r.campoCracha.has_value());
    EXPECT_FALSE(nucleo().dados.cds_Registro.isActive());
    EXPECT_TRUE(operador().shown().empty());

    r = identificacao.DataPacketLeitorPacket(QStringLiteral("0012.05.12.2025.A"), contexto());
    ASSERT_TRUE(r.campoCracha.has_value());
    // The dots are dropped, so the field receives the thirteen-character code.
    EXPECT_EQ(*r.campoCracha, QStringLiteral("001205122025A"));
    EXPECT_TRUE(r.registroEncontrado);
}

TEST_P(Identificacao, AutomaticPrintingWithoutGenderConfirmationSavesAtOnce)
{
    // Only a plant whose switch is 0 saves at the read; elsewhere the operator confirms and presses F9.
    const struct
    {
        int confirmar;
        bool grava;
    } casos[] = {{0, true}, {1, false}, {2, false}};
    IdentificacaoCarcaca identificacao(nucleo());
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.confirmar);
        ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET CONFIRMAR_GENERO_CLAS_FINAL = %1")
                   .arg(caso.confirmar));
        recomeca();
        ResultadoIdentificacao r =
            identificacao.DataPacketLeitorPacket(QStringLiteral("0012051220 25A"), contexto(true));
        EXPECT_TRUE(r.registroEncontrado);
        EXPECT_EQ(r.grava, caso.grava);
        EXPECT_EQ(r.foco, Foco::Nenhum);
        recomeca();
        // A typed badge follows the same rule as a packet.
        r = identificacao.ProcessaCrachaDigitado(QStringLiteral("13"), contexto(true));
        EXPECT_TRUE(r.registroEncontrado);
        EXPECT_EQ(r.grava, caso.grava);
    }
}

TEST_P(Identificacao, BadgeMethodReadsTheWholeCodeAndSixCharacterBadgesNameAnAttribute)
{
    // The badge-only method reads the whole code as the badge: "0012" opens "0012/12", and the
    // band stays "AB".
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'C'"));
    IdentificacaoCarcaca identificacao(nucleo());
    ResultadoIdentificacao r = identificacao.DataPacketLeitorPacket(QStringLiteral("0012"), contexto());
    EXPECT_EQ(crachaAberto(), QStringLiteral("0012/12"));
    EXPECT_EQ(nucleo().estado.vBanda, QStringLiteral("AB"));

    // A "9" badge identifies its record and saves it, once.
    executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CRACHA = '900014/14' WHERE "
                           "CRACHA = '0014/14' AND CODIGO_EMPRESA = 1"));
    r = identificacao.DataPacketLeitorPacket(QStringLiteral("900014"), contexto(true));
    EXPECT_EQ(crachaAberto(), QStringLiteral("900014/14"));
    EXPECT_TRUE(r.grava);

    // Away from the badge field a six-character badge chooses the attribute it names on its list.
    const QString destino = escalar(QStringLiteral("SELECT DESCRICAO FROM MIRVO_PEC.TIPIFICACAO_GADO WHERE "
                                                   "ID_TIPIFICACAO_GADO = 2"))
                                .toString();
    ASSERT_FALSE(destino.isEmpty());
    // Away from the badge field, "200002" moves the typification list to id 2. The packet does not
    // save.
    r = identificacao.DataPacketLeitorPacket(QStringLiteral("200002"), contexto(false, false));
    const mirvo::db::CachedDataSet& destinos = nucleo().dados.cds_Tipificacao;
    ASSERT_TRUE(destinos.isActive());
    EXPECT_EQ(destinos.value(QStringLiteral("ID_TIPIFICACAO_GADO")).toInt(), 2);
    EXPECT_EQ(destinos.value(QStringLiteral("DESCRICAO")).toString(), destino);
    EXPECT_FALSE(r.grava);
    // A "9" badge saves even away from the badge field.
    r = identificacao.DataPacketLeitorPacket(QStringLiteral("900014"), contexto(false, false));
    EXPECT_TRUE(r.grava);
}

TEST_P(Identificacao, TypedBadges)
{
    struct Caso
    {
        std::string nome;
        QString texto;
        Esperado esperado;
    };
    // "1505122025A" gets the zero in front but keeps its band letter, and no record matches it.
    const std::vector<Caso> casos{
        {"short number is zero padded", "12", {"0012/12", true, "AB", Form::MessageBox, {}}},
        {"full label code", "001305122025B", {"0013/13", true, "B", Form::MessageBox, {}}},
        {"eleven characters get a zero in front",
         "01405122025",
         {"0014/14", true, "AB", Form::MessageBox, {}}},
        {"eleven characters with a band letter",
         "1505122025A",
         {{}, false, "AB", Form::AutoClosing, kInexistente}},
        {"not found", "9999", {{}, false, "AB", Form::AutoClosing, kInexistente}},
        {"empty", "   ", {{}, false, "AB", Form::MessageBox, {}}},
    };
    IdentificacaoCarcaca identificacao(nucleo());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        recomeca();
        const ResultadoIdentificacao r = identificacao.ProcessaCrachaDigitado(caso.texto, contexto());
        confere(caso.esperado);
        // Every typed badge returns the focus to the badge field, found or not.
        EXPECT_EQ(r.foco, Foco::Cracha);
    }
}

TEST_P(Identificacao, ATypedBadgeThatIsNotANumberOpensNothing)
{
    IdentificacaoCarcaca identificacao(nucleo());
    const struct
    {
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {"AB12", "'AB12' não é um valor inteiro válido"},
        {"1A", "'1A' não é um valor inteiro válido"},
        {"B", "'B' não é um valor inteiro válido"},
        {"12.3", "'12.3' não é um valor inteiro válido"},
        {"1,5", "'1,5' não é um valor inteiro válido"},
        {"0x1F", "'0x1F' não é um valor inteiro válido"},
        {"12 3405122025A", "'12 3' não é um valor inteiro válido"},
        {"123 405122025A", "'123 ' não é um valor inteiro válido"},
        {"  ç1 ", "'ç1' não é um valor inteiro válido"},
        {"١٢٣٤", "'١٢٣٤' não é um valor inteiro válido"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        // A non-numeric badge leaves ProcessaCrachaDigitado as a mirvo::Error rather than as a
        // shown text. Reaching ADD_FAILURE means it was accepted.
        try {
            identificacao.ProcessaCrachaDigitado(QString::fromUtf8(caso.texto), contexto());
            ADD_FAILURE() << "accepted";
        } catch (const mirvo::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
        }
        // No record was opened for any of these.
        EXPECT_FALSE(nucleo().dados.cds_Registro.isActive());
    }
}

TEST_P(Identificacao, ATypedBadgeNotFoundIsAuditedWhereThePlantAuditsIt)
{
    const QString contagem = QStringLiteral(
        "SELECT COUNT(*) FROM MIRVO.LOG_MIRVO WHERE FORM = 'F_ClassificacaoFinal' AND ACTION = 'UPDATE' AND "
        "OBSERVACAO = 'ID_LOTE_ABATE:; ID_REGISTRO_ABATE:; Codigo de Barras:9999'");
    IdentificacaoCarcaca identificacao(nucleo());
    // Switch 1 writes no audit row for a badge that is not found. Switch 0 writes one, with empty
    // lot and record ids.
    executa(QStringLiteral("UPDATE MIRVO.CONFIG_MIRVO SET ATIVA_LOG_AUDITORIA = 1"));
    identificacao.ProcessaCrachaDigitado(QStringLiteral("9999"), contexto());
    EXPECT_EQ(escalar(contagem).toInt(), 0);
    executa(QStringLiteral("UPDATE MIRVO.CONFIG_MIRVO SET ATIVA_LOG_AUDITORIA = 0"));
    identificacao.ProcessaCrachaDigitado(QStringLiteral("9999"), contexto());
    EXPECT_EQ(escalar(contagem).toInt(), 1);
    // A badge that exists is not audited here.
    identificacao.ProcessaCrachaDigitado(QStringLiteral("12"), contexto());
    EXPECT_EQ(escalar(contagem).toInt(), 1);
}

// Instantiates every Identificacao test once per engine.
MIRVO_INSTANTIATE_FOR_ENGINES(Identificacao);

} // namespace
