/*
 * Loads the serial device settings of one workstation of one company and turns the parity and
 * flow-control texts into their enum values. CarregaParametrosBalanca binds the station and
 * company, runs the query and, when a row comes back, hands it to preenche through Linha, which
 * reads each column by name. Without a row the struct keeps its initial values and Parametrizado
 * stays false, which is how a station without settings is told apart.
 */
#include "host/ParametrizacaoPeriferico.h"

#include "database/SqlStatement.h"

#include <cmath>

namespace mirvo::host {

namespace {

// Both parameters are bound by name in CarregaParametrosBalanca; if more than one row comes back,
// only the first is read.
const QString kSelecionaParametros = QStringLiteral("select /*RotinasBalanca*/ p.*\n"
                                                    "from mirvo_pcp.parametro_balanca p\n"
                                                    "where estacao = :nomeEstacao\n"
                                                    "and codigo_empresa = :codigoEmpresa");

// Reads the columns of the current row; nulls read as empty texts and zeros.
class Linha
{
public:
    // Holds a reference to the statement, not a copy, so a Linha must not outlive it;
    // CarregaParametrosBalanca builds one as a temporary for a single call.
    explicit Linha(const db::SqlStatement& statement) : statement_(statement) {}

    QString texto(const char* coluna) const { return valor(coluna).toString(); }
    QString maiusculo(const char* coluna) const { return texto(coluna).toUpper(); }
    QString primeiroCaracter(const char* coluna) const { return texto(coluna).left(1); }
    qint32 inteiro(const char* coluna) const { return valor(coluna).toInt(); }
    double real(const char* coluna) const { return valor(coluna).toDouble(); }
    // Only exactly 1 counts as set: 2, -1 or a null column all read false.
    bool marcado(const char* coluna) const { return inteiro(coluna) == 1; }
    // A decimal column taken as a whole number: rounded to the nearest, halves to the even one.
    double arredondado(const char* coluna) const { return std::nearbyint(real(coluna)); }
    TParidadePeriferico paridade(const char* coluna) const { return paridadeDoTexto(texto(coluna)); }
    TControleFluxo controleFluxo(const char* coluna) const { return controleFluxoDoTexto(texto(coluna)); }

private:
    // The column literals are taken as Latin-1; a null value converts through QVariant to an empty
    // text or zero.
    QVariant valor(const char* coluna) const { return statement_.value(QString::fromLatin1(coluna)); }

    const db::SqlStatement& statement_;
};

// Parametrizado is set true whenever a row exists, even one full of nulls, and the row then
// overrides every initial value: a null UTILIZA_ESTABILIZACAO_BALANCA turns the initial 1 into 0.
void preenche(TParametrizacaoPeriferico& p, const Linha& l)
{
    p.Parametrizado = true;
    p.ArmazenaBuffer = l.marcado("ARMAZENA_BUFFER");
    p.Balanca = l.maiusculo("BALANCA");
    p.PortaComunicacao = l.maiusculo("PORTA");
    p.TempoEspera = l.inteiro("SLEEP");
    // Only the first character is kept: "ST" gives "S"; an empty or null column gives an empty
    // text.
    p.CaracterEstab = l.primeiroCaracter("CARACTER_ESTAB");
    p.CaracterOsc = l.primeiroCaracter("CARACTER_ZERADA");
    p.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    p.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoString = l.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    p.CaracterInicio = l.inteiro("INICIO_STRING");
    p.CaracterFim = l.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = l.arredondado("VARIACAO_VERIFICACAO_PESO");
    p.BitsSegundos = l.inteiro("BITS_SEGUNDOS");
    p.BitsDados = l.inteiro("BITS_DADOS");
    // Stop bits are read as a real so that 1.5 survives; the reader's port setup compares against
    // exactly 1.0 and 1.5.
    p.BitsParada = l.real("BITS_PARADA");
    p.Paridade = l.paridade("PARIDADE");
    p.ControleFluxo = l.controleFluxo("CONTROLE_FLUXO");

    p.PortaComunicacaoLeitor = l.maiusculo("PORTA_LEITOR");
    p.TipoLeitor = l.texto("TIPO_LEITOR");
    p.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = l.inteiro("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = l.inteiro("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = l.real("BITS_PARADA_LEITOR");
    p.ParidadeLeitor = l.paridade("PARIDADE_LEITOR");
    p.ControleFluxoLeitor = l.controleFluxo("CONTROLE_FLUXO_LEITOR");
    p.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    p.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = l.maiusculo("PORTA_LEITOR_2");
    p.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = l.inteiro("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = l.inteiro("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = l.real("BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = l.paridade("PARIDADE_LEITOR_2");
    p.ControleFluxoLeitor2 = l.controleFluxo("CONTROLE_FLUXO_LEITOR_2");
    p.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    p.PortaComunicacaoLeitorPH = l.maiusculo("PORTA_LEITOR_PH");
    p.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = l.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = l.inteiro("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = l.real("BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = l.paridade("PARIDADE_LEITOR_PH");
    p.ControleFluxoLeitorPH = l.controleFluxo("CONTROLE_FLUXO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");

    p.UsaSpoolImpressaoEtiqueta = l.marcado("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.terminalDIF = l.inteiro("TERMINAL_DIF");
}

} // namespace

TParidadePeriferico paridadeDoTexto(const QString& texto)
{
    // Upper-casing first lets "par" or "Par" match; the odd-parity text must carry its accent, so
    // "impar" upper-cases to "IMPAR", matches nothing and falls through to space parity.
    const QString t = texto.toUpper();
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

TControleFluxo controleFluxoDoTexto(const QString& texto)
{
    // "hardware" and "Hardware" both match after upper-casing; "NENHUM" needs no test of its own
    // because every unmatched text already gives none.
    const QString t = texto.toUpper();
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

// Each parameter's type is set before its value, the statement runs once and at most one row is
// consumed; a missing row is not an error and returns the default-constructed struct.
TParametrizacaoPeriferico CarregaParametrosBalanca(db::Connection& connection, qint32 codigoEmpresa,
                                                   const QString& nomeEstacao)
{
    TParametrizacaoPeriferico parametros;
    db::SqlStatement statement(connection, kSelecionaParametros);
    statement.setParameterType(QStringLiteral("nomeEstacao"), db::FieldType::String);
    statement.setParameter(QStringLiteral("nomeEstacao"), nomeEstacao);
    statement.setParameterType(QStringLiteral("codigoEmpresa"), db::FieldType::Integer);
    statement.setParameter(QStringLiteral("codigoEmpresa"), codigoEmpresa);
    statement.execute();
    if (statement.next())
        preenche(parametros, Linha(statement));
    return parametros;
}

} // namespace mirvo::host
