/*
 * Answers each station question from the Fontes captured at construction, mostly by reading one
 * company-parameter column through valor and comparing its integer value. Lookups go through an
 * upper-cased copy of the parameter map, so callers may spell a column in any case. A missing
 * column reads as an invalid QVariant, so inteiro gives 0 and text comparisons fail; only the
 * switches read through ligadoQuandoNulo count absence as on. The storage plan, sequence type,
 * country code and device row come from their own fields of Fontes, not from the map.
 */
#include "station/core/ParametrosEstacao.h"

namespace mirvo::station {

namespace {

// Switches the plant leaves empty to mean "on".
bool ligadoQuandoNulo(const QVariant& valor)
{
    // Any non-null value other than 1 reads as off, so 0 and 2 are both false; a column missing
    // from the map comes back null and reads as on.
    return valor.isNull() || valor.toInt() == 1;
}

} // namespace

// Keys that differ only in case collapse into one entry: the one later in the source map's key
// order overwrites the earlier.
ParametrosEstacao::ParametrosEstacao(Fontes fontes) : fontes_(std::move(fontes))
{
    // Column names are matched without case, as the engines return them.
    QVariantMap maiusculas;
    for (auto it = fontes_.parametros.cbegin(); it != fontes_.parametros.cend(); ++it)
        maiusculas.insert(it.key().toUpper(), it.value());
    fontes_.parametros = std::move(maiusculas);
}

QVariant ParametrosEstacao::valor(const QString& coluna) const
{
    return fontes_.parametros.value(coluna.toUpper());
}

int ParametrosEstacao::inteiro(const QString& coluna) const
{
    return valor(coluna).toInt();
}

bool ParametrosEstacao::identificaPorCracha() const
{
    return valor(QStringLiteral("METODO_IDENTIFICA_ANIMAL_ABATE")).toString() == QStringLiteral("C");
}

bool ParametrosEstacao::classificaBandas() const
{
    return inteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")) == 1;
}

bool ParametrosEstacao::classificaCarcacasInteiras() const
{
    // With UTILIZA_DESCLASSIFICACAO_BANDA at 2, this and classificaBandas are both false.
    return inteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")) == 0;
}

bool ParametrosEstacao::validaOrdemBandas() const
{
    return classificaBandas() && inteiro(QStringLiteral("VALIDA_CLASSIF_FINAL_BANDA")) == 1;
}

bool ParametrosEstacao::informaGeneroPrimeiroPonto() const
{
    return inteiro(QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO")) == 1;
}

bool ParametrosEstacao::confirmaGenero() const
{
    return inteiro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL")) == 1;
}

bool ParametrosEstacao::semConfirmacaoGenero() const
{
    return inteiro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL")) == 0;
}

bool ParametrosEstacao::travaEspecie() const
{
    // Any non-zero first-point value counts here, while informaGeneroPrimeiroPonto needs exactly
    // 1: first point 2 with confirmation 1 locks the species although the gender is not reported
    // as given at the first point.
    return inteiro(QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO")) != 0 && confirmaGenero();
}

bool ParametrosEstacao::PermiteEscolherGenero() const
{
    const int primeiroPonto = inteiro(QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO"));
    const int confirmar = inteiro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"));
    // True unless the first point leaves the gender out (0) or gives it without final confirmation
    // (1 and 0); first point 2 with confirmation 0 still allows the choice.
    return !(primeiroPonto == 0 || (primeiroPonto == 1 && confirmar == 0));
}

int ParametrosEstacao::modoQualidadeAutomatica() const
{
    return inteiro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA"));
}

bool ParametrosEstacao::qualidadeManual() const
{
    return modoQualidadeAutomatica() == 0;
}

bool ParametrosEstacao::informaIdade() const
{
    return inteiro(QStringLiteral("INFORMAR_IDADE_CLASSIF_FINAL")) == 1;
}

bool ParametrosEstacao::usaEnderecamento() const
{
    // A null plan and a plan of 0 both leave addressing open; any other value turns it off. A plan
    // of 2 therefore disables addressing while usaPlanoArmazenagem, which needs exactly 1, is
    // false too.
    const bool planoArmazenagem = !fontes_.planoArmazenagem.isNull() && fontes_.planoArmazenagem.toInt() != 0;
    return inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1 && !planoArmazenagem;
}

bool ParametrosEstacao::usaPlanoArmazenagem() const
{
    return fontes_.planoArmazenagem.toInt() == 1;
}

bool ParametrosEstacao::listaClassificados() const
{
    return inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")) == 0;
}

bool ParametrosEstacao::apontaOcorrencias() const
{
    return inteiro(QStringLiteral("UTILIZA_APONTAMENTO_OCORRENCIA")) == 1;
}

bool ParametrosEstacao::solicitaSenhaManual() const
{
    return ligadoQuandoNulo(valor(QStringLiteral("SOLICITA_SENHA_CLASS_FINAL")));
}

bool ParametrosEstacao::mantemFoco() const
{
    return ligadoQuandoNulo(valor(QStringLiteral("MANTER_FOCO_CLASS_FINAL")));
}

bool ParametrosEstacao::resumoLotes() const
{
    // Compared as text, so any other configured value, or none, answers false.
    return fontes_.codigoPaisEmpresa.toString() == QStringLiteral("5860");
}

QVariant ParametrosEstacao::layoutEtiqueta() const
{
    return valor(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO"));
}

int ParametrosEstacao::quantidadeEtiquetas() const
{
    return inteiro(QStringLiteral("QUANTIDADE_ETIQUETAS"));
}

bool ParametrosEstacao::etiquetasSimultaneas() const
{
    return inteiro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS")) == 1;
}

QString ParametrosEstacao::pecasImpressora(int impressora) const
{
    // For printer 1 this reads IMPRIMIR_P1_TRASEIRO, IMPRIMIR_P1_PONTA_AGULHA and
    // IMPRIMIR_P1_DIANTEIRO; with only the first and last above zero the result is "1,3".
    const QString prefixo = QStringLiteral("IMPRIMIR_P%1_").arg(impressora);
    QStringList pecas;
    if (inteiro(prefixo + QStringLiteral("TRASEIRO")) > 0)
        pecas << QStringLiteral("1");
    if (inteiro(prefixo + QStringLiteral("PONTA_AGULHA")) > 0)
        pecas << QStringLiteral("2");
    if (inteiro(prefixo + QStringLiteral("DIANTEIRO")) > 0)
        pecas << QStringLiteral("3");
    return pecas.join(QLatin1Char(','));
}

bool ParametrosEstacao::tipoSequenciaInformado() const
{
    return !fontes_.tipoSequenciaAbate.isNull();
}

bool ParametrosEstacao::sequenciaPorEmpresa() const
{
    return fontes_.tipoSequenciaAbate.toString() == QStringLiteral("E");
}

bool ParametrosEstacao::terminalDIF() const
{
    return fontes_.periferico.terminalDIF == 1;
}

bool ParametrosEstacao::terminalSemPortaSerial() const
{
    // Any non-zero device value counts as serial-less, while somenteLeituraManual needs exactly 1,
    // so a value of 2 is serial-less without the manual-only message.
    return fontes_.periferico.TerminalSemPortaSerial != 0;
}

bool ParametrosEstacao::somenteLeituraManual() const
{
    return fontes_.periferico.TerminalSemPortaSerial == 1;
}

bool ParametrosEstacao::leitorSerial() const
{
    return fontes_.periferico.TipoLeitor == QStringLiteral("S");
}

bool ParametrosEstacao::leitorTeclado() const
{
    return fontes_.periferico.TipoLeitor == QStringLiteral("L");
}

} // namespace mirvo::station
