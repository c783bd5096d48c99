/*
 * Tests CarregaParametrosBalanca, which reads one workstation's peripheral settings from
 * MIRVO_PCP.PARAMETRO_BALANCA into a TParametrizacaoPeriferico, choosing the row by company code
 * and station name. The fixture creates two companies on a migrated database and inserts rows with
 * only the columns a test names. descreve turns every field into a "name=value" text, so one
 * comparison of two lists points at the field that differs. The tests cover how each column is
 * converted (texts upper-cased or cut, numbers rounded, flags, parity and flow-control names,
 * nulls) and what comes back when no row matches.
 */
#include "host/ParametrizacaoPeriferico.h"

#include "database/SqlStatement.h"

#include "HostTestSupport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using mirvo::db::Connection;
using mirvo::db::SqlStatement;
using mirvo::test::MigratedDatabase;
using mirvo::test::TestEngine;
using namespace mirvo::host;

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// Every field by name, so a difference shows which one.
QStringList descreve(const TParametrizacaoPeriferico& p)
{
    QStringList l;
    // Each value goes through QVariant::toString, so booleans show as true or false; the enum
    // fields are cast to int before they are added.
    auto add = [&l](const char* nome, const QVariant& v) {
        l << QString::fromLatin1(nome) + QLatin1Char('=') + v.toString();
    };
    add("Parametrizado", p.Parametrizado);
    add("ArmazenaBuffer", p.ArmazenaBuffer);
    add("Balanca", p.Balanca);
    add("PortaComunicacao", p.PortaComunicacao);
    add("TempoEspera", p.TempoEspera);
    add("CaracterEstab", p.CaracterEstab);
    add("CaracterOsc", p.CaracterOsc);
    add("MascaraStringPeso", p.MascaraStringPeso);
    add("UtilizaEstabilizacaoBalanca", p.UtilizaEstabilizacaoBalanca);
    add("UtilizaEstabilizacaoBalancao", p.UtilizaEstabilizacaoBalancao);
    add("TamanhoString", p.TamanhoString);
    add("NumeroDecimais", p.NumeroDecimais);
    add("CaracterInicio", p.CaracterInicio);
    add("CaracterFim", p.CaracterFim);
    add("PosicoesInicioPeso", p.PosicoesInicioPeso);
    add("PosicoesInicioEstab", p.PosicoesInicioEstab);
    add("QuantidadeVerificacaoPeso", p.QuantidadeVerificacaoPeso);
    add("VariacaoVerificacaoPeso", p.VariacaoVerificacaoPeso);
    add("BitsSegundos", p.BitsSegundos);
    add("BitsDados", p.BitsDados);
    add("BitsParada", p.BitsParada);
    add("Paridade", static_cast<int>(p.Paridade));
    add("ControleFluxo", static_cast<int>(p.ControleFluxo));
    add("PortaComunicacaoLeitor", p.PortaComunicacaoLeitor);
    add("TipoLeitor", p.TipoLeitor);
    add("StringInicioLeitor", p.StringInicioLeitor);
    add("StringFimLeitor", p.StringFimLeitor);
    add("BitsSegundosLeitor", p.BitsSegundosLeitor);
    add("BitsDadosLeitor", p.BitsDadosLeitor);
    add("BitsParadaLeitor", p.BitsParadaLeitor);
    add("ParidadeLeitor", static_cast<int>(p.ParidadeLeitor));
    add("ControleFluxoLeitor", static_cast<int>(p.ControleFluxoLeitor));
    add("EnviarFeedBackLeitorSerial", p.EnviarFeedBackLeitorSerial);
    add("AtivaLeitor2", p.AtivaLeitor2);
    add("PortaComunicacaoLeitor2", p.PortaComunicacaoLeitor2);
    add("TipoLeitor2", p.TipoLeitor2);
    add("StringInicioLeitor2", p.StringInicioLeitor2);
    add("StringFimLeitor2", p.StringFimLeitor2);
    add("BitsSegundosLeitor2", p.BitsSegundosLeitor2);
    add("BitsDadosLeitor2", p.BitsDadosLeitor2);
    add("BitsParadaLeitor2", p.BitsParadaLeitor2);
    add("ParidadeLeitor2", static_cast<int>(p.ParidadeLeitor2));
    add("ControleFluxoLeitor2", static_cast<int>(p.ControleFluxoLeitor2));
    add("EnviarFeedBackLeitorSerial2", p.EnviarFeedBackLeitorSerial2);
    add("PortaComunicacaoLeitorPH", p.PortaComunicacaoLeitorPH);
    add("TipoLeitorPH", p.TipoLeitorPH);
    add("BitsSegundosLeitorPH", p.BitsSegundosLeitorPH);
    add("BitsDadosLeitorPH", p.BitsDadosLeitorPH);
    add("BitsParadaLeitorPH", p.BitsParadaLeitorPH);
    add("ParidadeLeitorPH", static_cast<int>(p.ParidadeLeitorPH));
    add("ControleFluxoLeitorPH", static_cast<int>(p.ControleFluxoLeitorPH));
    add("TerminalPossuiLeitorPH", p.TerminalPossuiLeitorPH);
    add("StringInicioLeitorPH", p.StringInicioLeitorPH);
    add("StringFimLeitorPH", p.StringFimLeitorPH);
    add("TamanhoMedicaoPH", p.TamanhoMedicaoPH);
    add("PosicaoInicioMedicaoPH", p.PosicaoInicioMedicaoPH);
    add("NumeroDecimaisMedicaoPH", p.NumeroDecimaisMedicaoPH);
    add("UsaSpoolImpressaoEtiqueta", p.UsaSpoolImpressaoEtiqueta);
    add("TerminalSemPortaSerial", p.TerminalSemPortaSerial);
    add("terminalDIF", p.terminalDIF);
    // A field added to TParametrizacaoPeriferico is compared only once it is listed here.
    return l;
}

class CarregaParametros : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_.emplace(GetParam());
        connection_ = database_->connect();
        // Companies 1 and 2 are inserted before any workstation row; the tests give their rows
        // company code 1 or 2.
        connection_->execute(QStringLiteral("INSERT INTO MIRVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                            "VALUES (1, 'Frigorífico Sul')"));
        connection_->execute(QStringLiteral("INSERT INTO MIRVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                            "VALUES (2, 'Frigorífico Norte')"));
    }

    // A workstation row with the given columns; the others are null.
    void insereLinha(qint64 id, qint64 empresa, const QString& estacao, const Colunas& colunas)
    {
        // The three key columns always take :P0 to :P2, so extra columns start at :P3: with two
        // extra columns the statement ends "VALUES (:P0, :P1, :P2, :P3, :P4)".
        QStringList nomes{QStringLiteral("ID_PARAMETRO_BALANCA"), QStringLiteral("CODIGO_EMPRESA"),
                          QStringLiteral("ESTACAO")};
        QStringList parametros{QStringLiteral(":P0"), QStringLiteral(":P1"), QStringLiteral(":P2")};
        for (size_t i = 0; i < colunas.size(); ++i) {
            nomes << colunas[i].first;
            parametros << QStringLiteral(":P%1").arg(i + 3);
        }
        SqlStatement insert(*connection_, QStringLiteral("INSERT INTO MIRVO_PCP.PARAMETRO_BALANCA (") +
                                              nomes.join(QStringLiteral(", ")) +
                                              QStringLiteral(") VALUES (") +
                                              parametros.join(QStringLiteral(", ")) + QLatin1Char(')'));
        insert.setParameter(QStringLiteral("P0"), id);
        insert.setParameter(QStringLiteral("P1"), empresa);
        insert.setParameter(QStringLiteral("P2"), estacao);
        // Values are bound under the same numbers, in the order of colunas.
        for (size_t i = 0; i < colunas.size(); ++i)
            insert.setParameter(QStringLiteral("P%1").arg(i + 3), colunas[i].second);
        insert.execute();
    }

    // Sets text columns of every row (an empty text is null).
    void atualiza(const QStringList& colunas, const QString& texto)
    {
        // One :TEXTO parameter serves every listed column, and with no WHERE clause every row of
        // the table gets it.
        QStringList sets;
        for (const QString& c : colunas)
            sets << c + QStringLiteral(" = :TEXTO");
        SqlStatement update(*connection_, QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET ") +
                                              sets.join(QStringLiteral(", ")));
        update.setParameterType(QStringLiteral("TEXTO"), mirvo::db::FieldType::String);
        update.setParameter(QStringLiteral("TEXTO"), texto);
        update.execute();
    }

    std::optional<MigratedDatabase> database_;
    std::unique_ptr<Connection> connection_;
};

TEST_P(CarregaParametros, FillsEveryFieldFromTheWorkstationsRow)
{
    // Each column gets a value distinct where possible, so a column read into the wrong field
    // shows up in the comparison.
    insereLinha(1, 1, QStringLiteral("CF01"),
                {
                    {QStringLiteral("ARMAZENA_BUFFER"), 1},
                    {QStringLiteral("BALANCA"), QStringLiteral("toledo 9091")},
                    {QStringLiteral("PORTA"), QStringLiteral("com2")},
                    {QStringLiteral("SLEEP"), 150},
                    {QStringLiteral("CARACTER_ESTAB"), QStringLiteral("Est")},
                    {QStringLiteral("CARACTER_ZERADA"), QStringLiteral("mZ")},
                    {QStringLiteral("MASCARA_STRING_PESO"), QStringLiteral("000,0kg")},
                    {QStringLiteral("UTILIZA_ESTABILIZACAO_BALANCA"), 9},
                    {QStringLiteral("UTILIZA_ESTABILIZACAO_BALANCAO"), 10},
                    {QStringLiteral("TAMANHO_STRING"), 16},
                    {QStringLiteral("NUMERO_DECIMAIS"), 2},
                    {QStringLiteral("INICIO_STRING"), 21},
                    {QStringLiteral("FIM_STRING"), 13},
                    {QStringLiteral("POSICOES_PESO"), 4},
                    {QStringLiteral("POSICOES_ESTAB"), 3},
                    {QStringLiteral("QUANTIDADE_VERIFICACAO_PESO"), 17},
                    {QStringLiteral("VARIACAO_VERIFICACAO_PESO"), 2.6},
                    {QStringLiteral("BITS_SEGUNDOS"), 4800},
                    {QStringLiteral("BITS_DADOS"), 7},
                    {QStringLiteral("BITS_PARADA"), 2},
                    {QStringLiteral("PARIDADE"), QStringLiteral("par")},
                    {QStringLiteral("CONTROLE_FLUXO"), QStringLiteral("hardware")},
                    {QStringLiteral("PORTA_LEITOR"), QStringLiteral("com1")},
                    {QStringLiteral("TIPO_LEITOR"), QStringLiteral("s")},
                    {QStringLiteral("STRING_INICIO_LEITOR"), QStringLiteral("#")},
                    {QStringLiteral("STRING_FIM_LEITOR"), QStringLiteral("fim")},
                    {QStringLiteral("BITS_SEGUNDOS_LEITOR"), 19200},
                    {QStringLiteral("BITS_DADOS_LEITOR"), 8},
                    {QStringLiteral("BITS_PARADA_LEITOR"), 1.5},
                    {QStringLiteral("PARIDADE_LEITOR"), QStringLiteral("ÍMPAR")},
                    {QStringLiteral("CONTROLE_FLUXO_LEITOR"), QStringLiteral("Software")},
                    {QStringLiteral("ENVIAR_FEEDBACK_LEITOR_SERIAL"), 11},
                    {QStringLiteral("ATIVA_LEITOR_2"), 12},
                    {QStringLiteral("PORTA_LEITOR_2"), QStringLiteral("com3")},
                    {QStringLiteral("TIPO_LEITOR_2"), QStringLiteral("L")},
                    {QStringLiteral("STRING_INICIO_LEITOR_2"), QStringLiteral("<")},
                    {QStringLiteral("STRING_FIM_LEITOR_2"), QStringLiteral(">")},
                    {QStringLiteral("BITS_SEGUNDOS_LEITOR_2"), 2400},
                    {QStringLiteral("BITS_DADOS_LEITOR_2"), 6},
                    {QStringLiteral("BITS_PARADA_LEITOR_2"), 1},
                    {QStringLiteral("PARIDADE_LEITOR_2"), QStringLiteral("nenhum")},
                    {QStringLiteral("CONTROLE_FLUXO_LEITOR_2"), QStringLiteral("NENHUM")},
                    {QStringLiteral("ENV_FEEDBACK_LEITOR_SERIAL_2"), 14},
                    {QStringLiteral("PORTA_LEITOR_PH"), QStringLiteral("com4")},
                    {QStringLiteral("TIPO_LEITOR_PH"), QStringLiteral("p")},
                    {QStringLiteral("BITS_SEGUNDOS_LEITOR_PH"), 38400},
                    {QStringLiteral("BITS_DADOS_LEITOR_PH"), 5},
                    {QStringLiteral("BITS_PARADA_LEITOR_PH"), 2.5},
                    {QStringLiteral("PARIDADE_LEITOR_PH"), QStringLiteral("Marca")},
                    {QStringLiteral("CONTROLE_FLUXO_LEITOR_PH"), QStringLiteral("XON/XOFF")},
                    {QStringLiteral("UTILIZA_LEITOR_PH"), 18},
                    {QStringLiteral("STRING_INICIO_LEITOR_PH"), QStringLiteral("pH")},
                    {QStringLiteral("STRING_FIM_LEITOR_PH"), QStringLiteral("\r")},
                    {QStringLiteral("TAMANHO_MEDICAO_PH"), 19},
                    {QStringLiteral("POSICAO_INICIO_MEDICAO_PH"), 20},
                    {QStringLiteral("NUMERO_DECIMAIS_MEDICAO_PH"), 22},
                    {QStringLiteral("USA_SPOOL_IMPRESSAO_ETIQUETA"), 1},
                    {QStringLiteral("TERMINAL_SEM_PORTA_SERIAL"), 23},
                    {QStringLiteral("TERMINAL_DIF"), 24},
                });

    TParametrizacaoPeriferico e;
    e.Parametrizado = true;
    e.ArmazenaBuffer = true;
    // The scale name and the port names come back upper-cased: "toledo 9091" gives "TOLEDO 9091"
    // and "com2" gives "COM2".
    e.Balanca = QStringLiteral("TOLEDO 9091");
    e.PortaComunicacao = QStringLiteral("COM2");
    e.TempoEspera = 150;
    // CARACTER_ESTAB and CARACTER_ZERADA keep only their first character: "Est" gives "E" and "mZ"
    // gives "m".
    e.CaracterEstab = QStringLiteral("E");
    e.CaracterOsc = QStringLiteral("m");
    e.MascaraStringPeso = QStringLiteral("000,0kg");
    e.UtilizaEstabilizacaoBalanca = 9;
    e.UtilizaEstabilizacaoBalancao = 10;
    e.TamanhoString = 16;
    e.NumeroDecimais = 2;
    e.CaracterInicio = 21;
    e.CaracterFim = 13;
    e.PosicoesInicioPeso = 4;
    e.PosicoesInicioEstab = 3;
    e.QuantidadeVerificacaoPeso = 17;
    e.VariacaoVerificacaoPeso = 3; // taken as a whole number
    e.BitsSegundos = 4800;
    e.BitsDados = 7;
    e.BitsParada = 2;
    e.Paridade = ppPar;
    e.ControleFluxo = cfHardware;
    e.PortaComunicacaoLeitor = QStringLiteral("COM1");
    // Reader types and start and end strings keep their case, unlike the ports.
    e.TipoLeitor = QStringLiteral("s");
    e.StringInicioLeitor = QStringLiteral("#");
    e.StringFimLeitor = QStringLiteral("fim");
    e.BitsSegundosLeitor = 19200;
    e.BitsDadosLeitor = 8;
    // Stop bits keep their fractions: 1.5 and 2.5 are not rounded, unlike the weight variation.
    e.BitsParadaLeitor = 1.5;
    // "ÍMPAR" gives odd parity and "Software" software flow control, while the pH reader's
    // "XON/XOFF" is not a known name and gives none.
    e.ParidadeLeitor = ppImpar;
    e.ControleFluxoLeitor = cfSoftware;
    e.EnviarFeedBackLeitorSerial = 11;
    e.AtivaLeitor2 = 12;
    e.PortaComunicacaoLeitor2 = QStringLiteral("COM3");
    e.TipoLeitor2 = QStringLiteral("L");
    e.StringInicioLeitor2 = QStringLiteral("<");
    e.StringFimLeitor2 = QStringLiteral(">");
    e.BitsSegundosLeitor2 = 2400;
    e.BitsDadosLeitor2 = 6;
    e.BitsParadaLeitor2 = 1;
    e.ParidadeLeitor2 = ppNenhum;
    e.ControleFluxoLeitor2 = cfNenhum;
    e.EnviarFeedBackLeitorSerial2 = 14;
    e.PortaComunicacaoLeitorPH = QStringLiteral("COM4");
    e.TipoLeitorPH = QStringLiteral("p");
    e.BitsSegundosLeitorPH = 38400;
    e.BitsDadosLeitorPH = 5;
    e.BitsParadaLeitorPH = 2.5;
    e.ParidadeLeitorPH = ppMarca;
    e.ControleFluxoLeitorPH = cfNenhum;
    // UTILIZA_LEITOR_PH fills TerminalPossuiLeitorPH and CARACTER_ZERADA fills CaracterOsc; field
    // and column names differ here, so the distinct values are what pair them.
    e.TerminalPossuiLeitorPH = 18;
    e.StringInicioLeitorPH = QStringLiteral("pH");
    e.StringFimLeitorPH = QStringLiteral("\r");
    e.TamanhoMedicaoPH = 19;
    e.PosicaoInicioMedicaoPH = 20;
    e.NumeroDecimaisMedicaoPH = 22;
    // USA_SPOOL_IMPRESSAO_ETIQUETA and ARMAZENA_BUFFER hold 1, the only value that sets these
    // flags.
    e.UsaSpoolImpressaoEtiqueta = true;
    e.TerminalSemPortaSerial = 23;
    e.terminalDIF = 24;

    EXPECT_EQ(descreve(CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF01"))), descreve(e));
}

TEST_P(CarregaParametros, NullColumnsReadAsZerosAndEmptyTexts)
{
    // A row with only its key columns, so every other column is null.
    insereLinha(1, 1, QStringLiteral("CF01"), {});
    const TParametrizacaoPeriferico p = CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF01"));

    TParametrizacaoPeriferico e;
    // Parametrizado is what tells a found row from none; it is true even when every other column
    // is null.
    e.Parametrizado = true;
    // Null stabilisation columns read as 0, not the 1 that a default TParametrizacaoPeriferico
    // starts with.
    e.UtilizaEstabilizacaoBalanca = 0;
    e.UtilizaEstabilizacaoBalancao = 0;
    // An empty parity text is not one of the names: space parity.
    e.Paridade = ppEspaco;
    e.ParidadeLeitor = ppEspaco;
    e.ParidadeLeitor2 = ppEspaco;
    e.ParidadeLeitorPH = ppEspaco;
    EXPECT_EQ(descreve(p), descreve(e));
}

TEST_P(CarregaParametros, TheWeightVariationIsTakenAsAWholeNumber)
{
    insereLinha(1, 1, QStringLiteral("CF01"), {});
    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4 and 0.5 gives 0), while 2.6 and
    // 2.4 go to the nearest whole number.
    for (const auto& [variacao, esperado] :
         std::vector<std::pair<double, double>>{{2.6, 3}, {2.4, 2}, {2.5, 2}, {3.5, 4}, {0.5, 0}, {7, 7}}) {
        SCOPED_TRACE(variacao);
        // The same row is updated before each read, so each read sees only that case's value.
        SqlStatement update(
            *connection_,
            QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET VARIACAO_VERIFICACAO_PESO = :V"));
        update.setParameter(QStringLiteral("V"), variacao);
        update.execute();
        EXPECT_EQ(CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF01")).VariacaoVerificacaoPeso,
                  esperado);
    }
}

TEST_P(CarregaParametros, FlagsAreSetOnlyByOne)
{
    // 2 and 0 both leave the flags false; the full-row test shows that 1 sets them.
    insereLinha(
        1, 1, QStringLiteral("CF01"),
        {{QStringLiteral("ARMAZENA_BUFFER"), 2}, {QStringLiteral("USA_SPOOL_IMPRESSAO_ETIQUETA"), 0}});
    const TParametrizacaoPeriferico p = CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF01"));
    EXPECT_FALSE(p.ArmazenaBuffer);
    EXPECT_FALSE(p.UsaSpoolImpressaoEtiqueta);
}

TEST_P(CarregaParametros, ParityTextsMapAfterUpperCasing)
{
    insereLinha(1, 1, QStringLiteral("CF01"), {});
    const QStringList colunas{QStringLiteral("PARIDADE"), QStringLiteral("PARIDADE_LEITOR"),
                              QStringLiteral("PARIDADE_LEITOR_2"), QStringLiteral("PARIDADE_LEITOR_PH")};
    // After upper-casing, only NENHUM, PAR, ÍMPAR and MARCA name other parities; anything else
    // gives space parity, including "impar" without the accent, " PAR" with a leading blank, "ODD"
    // and null.
    const std::vector<std::pair<QString, TParidadePeriferico>> casos{
        {QStringLiteral("NENHUM"), ppNenhum}, {QStringLiteral("nenhum"), ppNenhum},
        {QStringLiteral("PAR"), ppPar},       {QStringLiteral("Par"), ppPar},
        {QStringLiteral("ÍMPAR"), ppImpar},   {QStringLiteral("ímpar"), ppImpar},
        {QStringLiteral("impar"), ppEspaco},  {QStringLiteral("IMPAR"), ppEspaco},
        {QStringLiteral("MARCA"), ppMarca},   {QStringLiteral("marca"), ppMarca},
        {QStringLiteral("ESPAÇO"), ppEspaco}, {QStringLiteral(" PAR"), ppEspaco},
        {QStringLiteral("ODD"), ppEspaco},    {QString(), ppEspaco},
    };
    // Each case writes the text to all four parity columns and checks all four fields, so the
    // scale and the three readers share one mapping.
    for (const auto& [texto, esperado] : casos) {
        SCOPED_TRACE(texto.toStdString());
        atualiza(colunas, texto);
        const TParametrizacaoPeriferico p = CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF01"));
        EXPECT_EQ(p.Paridade, esperado);
        EXPECT_EQ(p.ParidadeLeitor, esperado);
        EXPECT_EQ(p.ParidadeLeitor2, esperado);
        EXPECT_EQ(p.ParidadeLeitorPH, esperado);
    }
}

TEST_P(CarregaParametros, FlowControlTextsMapAfterUpperCasing)
{
    insereLinha(1, 1, QStringLiteral("CF01"), {});
    const QStringList colunas{QStringLiteral("CONTROLE_FLUXO"), QStringLiteral("CONTROLE_FLUXO_LEITOR"),
                              QStringLiteral("CONTROLE_FLUXO_LEITOR_2"),
                              QStringLiteral("CONTROLE_FLUXO_LEITOR_PH")};
    // Only HARDWARE and SOFTWARE are recognised besides NENHUM; other names such as RTS/CTS and
    // XON/XOFF, and null, give no flow control.
    const std::vector<std::pair<QString, TControleFluxo>> casos{
        {QStringLiteral("HARDWARE"), cfHardware}, {QStringLiteral("hardware"), cfHardware},
        {QStringLiteral("SOFTWARE"), cfSoftware}, {QStringLiteral("Software"), cfSoftware},
        {QStringLiteral("NENHUM"), cfNenhum},     {QStringLiteral("RTS/CTS"), cfNenhum},
        {QStringLiteral("XON/XOFF"), cfNenhum},   {QString(), cfNenhum},
    };
    for (const auto& [texto, esperado] : casos) {
        SCOPED_TRACE(texto.toStdString());
        atualiza(colunas, texto);
        const TParametrizacaoPeriferico p = CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF01"));
        EXPECT_EQ(p.ControleFluxo, esperado);
        EXPECT_EQ(p.ControleFluxoLeitor, esperado);
        EXPECT_EQ(p.ControleFluxoLeitor2, esperado);
        EXPECT_EQ(p.ControleFluxoLeitorPH, esperado);
    }
}

TEST_P(CarregaParametros, WithoutARowTheInitialValuesComeBack)
{
    // Two rows that differ in both company and station, so each lookup below that misses can be
    // told from a hit.
    insereLinha(1, 1, QStringLiteral("CF01"), {{QStringLiteral("PORTA_LEITOR"), QStringLiteral("COM1")}});
    insereLinha(2, 2, QStringLiteral("CF02"), {{QStringLiteral("PORTA_LEITOR"), QStringLiteral("COM2")}});
    // The fields of a default-constructed TParametrizacaoPeriferico, which a lookup without a
    // matching row must return unchanged.
    const QStringList iniciais = descreve(TParametrizacaoPeriferico{});
    EXPECT_TRUE(iniciais.contains(QStringLiteral("Parametrizado=false")));
    // These defaults differ from a row of nulls: stabilisation starts at 1 and parity at 0 here,
    // where a null row gives 0 and ppEspaco.
    EXPECT_TRUE(iniciais.contains(QStringLiteral("UtilizaEstabilizacaoBalanca=1")));
    EXPECT_TRUE(iniciais.contains(QStringLiteral("UtilizaEstabilizacaoBalancao=1")));
    EXPECT_TRUE(iniciais.contains(QStringLiteral("Paridade=0")));

    // Company 1 has no row for station CF09.
    EXPECT_EQ(descreve(CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF09"))), iniciais);
    // Another company's workstation is not this one's.
    EXPECT_EQ(descreve(CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF02"))), iniciais);
    // Company and station must both match: company 2 has no CF01 row.
    EXPECT_EQ(descreve(CarregaParametrosBalanca(*connection_, 2, QStringLiteral("CF01"))), iniciais);
    // The name is matched as it is; the station passes it in upper case.
    EXPECT_EQ(descreve(CarregaParametrosBalanca(*connection_, 1, QStringLiteral("cf01"))), iniciais);
    // An empty station name matches no row.
    EXPECT_EQ(descreve(CarregaParametrosBalanca(*connection_, 1, QString())), iniciais);

    // The matching lookups return their own row's reader port.
    EXPECT_EQ(CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF01")).PortaComunicacaoLeitor,
              QStringLiteral("COM1"));
    EXPECT_EQ(CarregaParametrosBalanca(*connection_, 2, QStringLiteral("CF02")).PortaComunicacaoLeitor,
              QStringLiteral("COM2"));
}

TEST_P(CarregaParametros, TheSameWorkstationNameInTwoCompaniesGivesEachItsOwnRow)
{
    // The same station name in both companies, with different reader speeds, so each lookup shows
    // that the company decides which row is read.
    insereLinha(1, 1, QStringLiteral("CF01"), {{QStringLiteral("BITS_SEGUNDOS_LEITOR"), 4800}});
    insereLinha(2, 2, QStringLiteral("CF01"), {{QStringLiteral("BITS_SEGUNDOS_LEITOR"), 38400}});
    EXPECT_EQ(CarregaParametrosBalanca(*connection_, 1, QStringLiteral("CF01")).BitsSegundosLeitor, 4800);
    EXPECT_EQ(CarregaParametrosBalanca(*connection_, 2, QStringLiteral("CF01")).BitsSegundosLeitor, 38400);
}

MIRVO_INSTANTIATE_FOR_ENGINES(CarregaParametros);

} // namespace
