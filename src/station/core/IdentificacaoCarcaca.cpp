/*
 * Turns a reader packet or a typed badge into an open slaughter record on cds_Registro, then runs
 * the species, quality and attribute steps that follow it. Both entry points filter or trim the
 * code, set estado.vBanda, call AbreRegistro and then aposAbrir, which runs the species-list
 * refresh, the species reload and the automatic quality in that order whether or not a record was
 * found. The returned ResultadoIdentificacao tells the window where to put focus, what to write in
 * the badge field and whether to save, while messages go through the core. ValidaOrdemBandas and
 * PermiteDigitacaoManual are separate checks called from other flows.
 */
#include "station/core/IdentificacaoCarcaca.h"

#include "database/Errors.h"
#include "host/SharedRoutines.h"
#include "station/core/AuditoriaEstacao.h"
#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

namespace {

// Shared by the packet path and the typed path whenever AbreRegistro returns no row.
const QString kCrachaInexistente = QStringLiteral("Crachá inexistente ou Já foi Lido ! ");

// Only digits and the capital letters A and B survive the filter, so a packet "12a-3" keeps "123"
// and separators or control bytes vanish.
bool caractereDoCodigo(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('A') || c == QLatin1Char('B');
}

// Six-character badges name an attribute by their first character and the chosen row's key by the last four:
// they choose on the attribute's list, as its chooser does.
struct AtributoCracha
{
    QChar digito;
    // A pointer to a member of nucleo.dados; escolhePorCracha compares it with cds_Especie and
    // cds_Qualidade to find the two choosers that a station parameter can keep closed.
    db::CachedDataSet TClassificacaoFinalDados::*lista;
    const char* tabela;
    const char* chave;
    const char* nome; // the chooser's caption
};
// Matched by first character in DataPacketLeitorPacket; a first character not listed here, such as
// "9", chooses nothing.
const AtributoCracha kAtributos[] = {
    {QLatin1Char('1'), &TClassificacaoFinalDados::cds_Especie, "MIRVO_PEC.ESPECIE_GADO", "ID_ESPECIE_GADO",
     "Gênero"},
    {QLatin1Char('2'), &TClassificacaoFinalDados::cds_Tipificacao, "MIRVO_PEC.TIPIFICACAO_GADO",
     "ID_TIPIFICACAO_GADO", "Destino"},
    {QLatin1Char('3'), &TClassificacaoFinalDados::cds_Qualidade, "MIRVO_PEC.QUALIDADE_CARCACA",
     "ID_QUALIDADE_CARCACA", "Qualidade"},
    {QLatin1Char('4'), &TClassificacaoFinalDados::cds_TipificacaoCarcaca, "MIRVO_PEC.TIPIFICACAO_CARCACA",
     "ID_TIPIFICACAO_CARCACA", "Tipificação"},
};

// The list is opened as its chooser opens it and moved to the badge's row; the displays and the save read
// that row. A value the chooser does not offer, or a chooser the station keeps closed, changes nothing: the
// operator is told, since a following save would otherwise store the previous choice unnoticed.
void escolhePorCracha(NucleoEstacao& nucleo, const AtributoCracha& atributo, const QString& codigo)
{
    const QString nome = QString::fromUtf8(atributo.nome);
    const ParametrosEstacao& parametros = nucleo.parametros;
    const bool especie = atributo.lista == &TClassificacaoFinalDados::cds_Especie;
    const bool qualidade = atributo.lista == &TClassificacaoFinalDados::cds_Qualidade;
    if ((especie && !parametros.PermiteEscolherGenero()) || (qualidade && !parametros.qualidadeManual())) {
        nucleo.ExibeMensagem(QStringLiteral("Atenção! Escolha de %1 não permitida nesta estação.").arg(nome),
                             18);
        return;
    }
    db::CachedDataSet& lista = nucleo.dados.*atributo.lista;
    const bool aberta = lista.isActive();
    // The species list is refilled through AbreEspeciesDoRegistro(false) even when it is already
    // active, while the other lists are opened only if closed, keeping their current contents.
    if (especie)
        nucleo.AbreEspeciesDoRegistro(false);
    else if (!lista.isActive())
        lista.open();
    // A key that is not a number, such as "00A1", skips locate and goes straight to the refusal
    // below.
    bool numero = false;
    const qlonglong id = codigo.toLongLong(&numero);
    // A found row returns at once, leaving the list open and positioned on it for the displays and
    // the save.
    if (numero && lista.locate(QLatin1String(atributo.chave), id))
        return;
    // A list opened only to look is closed again: a refused badge leaves no first row chosen.
    if (!aberta)
        lista.close();
    // The description is looked up only for the message; when the lookup gives an empty text the
    // raw four-character code is shown instead.
    QString descricao =
        host::PesquisaCampo(nucleo.conexao(), QLatin1String(atributo.tabela), QStringLiteral("DESCRICAO"),
                            QLatin1String(atributo.chave), codigo)
            .toString();
    if (descricao.isEmpty())
        descricao = codigo;
    nucleo.ExibeMensagem(
        QStringLiteral("Atenção! %1 \"%2\" não disponível para esta carcaça.").arg(nome, descricao), 18);
}

} // namespace

QString bandaDoCodigo(const QString& codigo)
{
    // Position 13 is index 12, so a code of 12 characters or fewer gives an empty letter and
    // therefore "AB"; a 13th character "B" gives "B".
    const QString letra = codigo.mid(12, 1);
    return letra == QStringLiteral("A") || letra == QStringLiteral("B") ? letra : QStringLiteral("AB");
}

CodigoLido interpretaPacote(const QString& pacote, bool porCracha, const QString& dataCampo)
{
    CodigoLido lido;
    for (const QChar c : pacote)
        if (caractereDoCodigo(c))
            lido.codigo += c;
    // An empty filtered code returns every field empty, which the callers read as nothing to do.
    if (lido.codigo.isEmpty())
        return lido;
    // front() is reached only with a non-empty code, since the empty case returned above.
    lido.comando = !lido.codigo.front().isDigit();
    if (lido.comando)
        return lido;
    if (porCracha) {
        lido.cracha = lido.codigo;
        lido.dataTexto = dataCampo;
        lido.banda = QStringLiteral("AB");
    } else {
        lido.cracha = lido.codigo.left(4);
        // A short code leaves empty parts: a four-character code gives the text "//", which later
        // fails to parse as a date.
        lido.dataTexto = lido.codigo.mid(4, 2) + QLatin1Char('/') + lido.codigo.mid(6, 2) + QLatin1Char('/') +
                         lido.codigo.mid(8, 4);
        lido.banda = bandaDoCodigo(lido.codigo);
    }
    return lido;
}

QString crachaComQuatroDigitos(const QString& cracha)
{
    // The workstation's integer conversion: an optional sign and digits; Qt would also take blanks.
    bool numero = !cracha.isEmpty() && !cracha.front().isSpace() && !cracha.back().isSpace();
    const qlonglong valor = numero ? cracha.toLongLong(&numero) : 0;
    if (!numero)
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(cracha));
    // The width is a minimum with zero fill, so 7 gives "0007" while 12345 stays "12345".
    return QStringLiteral("%1").arg(valor, 4, 10, QLatin1Char('0'));
}

IdentificacaoCarcaca::IdentificacaoCarcaca(NucleoEstacao& nucleo) : nucleo_(nucleo) {}

bool IdentificacaoCarcaca::AbreRegistro(const QString& cracha, const QDate& dataAbate, const QString& banda)
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    // The dataset is closed before the query is prepared and its parameters set; the date goes in
    // as the start of that day. The result is true when any row came back, and the dataset stays
    // open either way.
    registro.close();
    nucleo_.dados.PreparaConsultaRegistro();
    registro.setParameter(QStringLiteral("CODIGO_EMPRESA"), nucleo_.dados.v_DEFAULT_COMPANY);
    registro.setParameter(QStringLiteral("CRACHA"), cracha);
    registro.setParameter(QStringLiteral("DATA_ABATE"), dataAbate.startOfDay());
    registro.setParameter(QStringLiteral("BANDA"), banda);
    registro.open();
    return !registro.isEmpty();
}

void IdentificacaoCarcaca::AtualizaListaEspecies()
{
    // Runs only when the operator may not choose the gender and a record is open; the species list
    // is then reopened with true and moved to the record's ID_ESPECIE.
    if (nucleo_.parametros.PermiteEscolherGenero() || !nucleo_.registroAberto())
        return;
    nucleo_.AbreEspeciesDoRegistro(true);
    nucleo_.dados.cds_Especie.locate(QStringLiteral("ID_ESPECIE_GADO"),
                                     nucleo_.dados.cds_Registro.value(QStringLiteral("ID_ESPECIE")));
}

void IdentificacaoCarcaca::RecarregaEspecieDoRegistro()
{
    const ParametrosEstacao& p = nucleo_.parametros;
    // All three conditions must hold; the age ranges are opened after the species row is located,
    // so the record's species is the current row when they open.
    if (!p.informaGeneroPrimeiroPonto() || !p.confirmaGenero() || !nucleo_.registroAberto())
        return;
    nucleo_.AbreEspeciesDoRegistro(true);
    nucleo_.dados.cds_Especie.locate(QStringLiteral("ID_ESPECIE_GADO"),
                                     nucleo_.dados.cds_Registro.value(QStringLiteral("ID_ESPECIE")));
    nucleo_.AbreIdadesDaEspecie();
}

void IdentificacaoCarcaca::AplicaQualidadeAutomatica(const QString& textoCampo, const QDate& dataAbate)
{
    const QString& banda = nucleo_.estado.vBanda;
    // Mode 1 reads the quality stored on the record, mode 2 asks the attached service, and any
    // other mode changes nothing.
    switch (nucleo_.parametros.modoQualidadeAutomatica()) {
    case 1: {
        if (!nucleo_.registroAberto())
            return;
        const db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
        db::CachedDataSet& qualidades = nucleo_.dados.cds_Qualidade;
        if (!qualidades.isActive())
            qualidades.open();
        // Bands "A" and "AB" take the A-side quality when its automatic classification id is
        // non-zero, and band "B" takes the B side; if the id is zero or locate fails, the list
        // keeps whatever row it had.
        if (registro.value(QStringLiteral("ID_CLASSIFICACAO_AUTO")).toLongLong() != 0 &&
            (banda == QStringLiteral("A") || banda == QStringLiteral("AB")))
            qualidades.locate(QStringLiteral("ID_QUALIDADE_CARCACA"),
                              registro.value(QStringLiteral("ID_QUALIDADE")));
        if (registro.value(QStringLiteral("ID_CLASSIFICACAO_AUTO_B")).toLongLong() != 0 &&
            banda == QStringLiteral("B"))
            qualidades.locate(QStringLiteral("ID_QUALIDADE_CARCACA"),
                              registro.value(QStringLiteral("ID_QUALIDADE_B")));
        break;
    }
    case 2: {
        // Any band other than "A", including "AB", is sent to the service as 2.
        const int numeroBanda = banda == QStringLiteral("A") ? 1 : 2;
        const QString texto = textoCampo.trimmed();
        // vSequencia is stored before the service check, so it is set even when no service is
        // attached.
        nucleo_.estado.vSequencia = nucleo_.parametros.identificaPorCracha() ? texto : texto.left(4);
        if (servico_)
            servico_->ConsultaQualidadeAutomatica(nucleo_.estado.vSequencia, numeroBanda, dataAbate);
        break;
    }
    default:
        break;
    }
}

void IdentificacaoCarcaca::aposAbrir(const QString& textoCampo, const QDate& dataAbate)
{
    AtualizaListaEspecies();
    RecarregaEspecieDoRegistro();
    AplicaQualidadeAutomatica(textoCampo, dataAbate);
}

ResultadoIdentificacao IdentificacaoCarcaca::DataPacketLeitorPacket(const QString& pacote,
                                                                    const ContextoIdentificacao& contexto)
{
    ResultadoIdentificacao resultado;
    const bool porCracha = nucleo_.parametros.identificaPorCracha();
    const CodigoLido lido = interpretaPacote(pacote, porCracha, contexto.textoDataAbate);
    if (lido.codigo.isEmpty())
        return resultado; // nothing readable: neither a badge nor a command
    if (lido.comando) {
        resultado.comando = pacote.toUpper();
        return resultado;
    }

    // Marks that the automatic save was already requested, so the "9" rule below does not request
    // it a second time.
    bool terminou = false;
    // A record is opened only while the badge field has focus; otherwise the packet still reaches
    // the six-character attribute check below.
    if (contexto.campoCrachaComFoco) {
        resultado.campoCracha = lido.codigo;
        const QDate dataEtiqueta = QDate::fromString(lido.dataTexto, QStringLiteral("dd/MM/yyyy"));
        if (!dataEtiqueta.isValid()) {
            // A code without a readable date opens nothing.
            nucleo_.ExibeMensagem(QStringLiteral("Data inválida"), 18);
            return resultado;
        }
        // vBanda is set before the query, and aposAbrir runs even when no record is found or the
        // label date differs, so the species and quality steps see the new band.
        nucleo_.estado.vBanda = lido.banda;
        const bool encontrado = AbreRegistro(lido.cracha, contexto.dataAbate, lido.banda);
        aposAbrir(lido.codigo, contexto.dataAbate);
        // The label date is compared with the window's slaughter date only after the record has
        // been opened; a mismatch reports and returns without edit mode or a save.
        if (dataEtiqueta != contexto.dataAbate) {
            nucleo_.MensagemAutomatica(QStringLiteral("Data da Etiqueta Inválida: ") + lido.dataTexto, 0);
            return resultado;
        }
        if (!encontrado) {
            nucleo_.MensagemAutomatica(kCrachaInexistente, 0);
            resultado.foco = ResultadoIdentificacao::Foco::Cracha;
            return resultado;
        }
        resultado.registroEncontrado = true;
        nucleo_.dados.cds_Registro.edit();
        // Without automatic printing, the record is already in edit mode and focus moves to the
        // species chooser for the operator.
        if (!contexto.impressaoAutomatica) {
            resultado.foco = ResultadoIdentificacao::Foco::Especie;
            return resultado;
        }
        if (nucleo_.parametros.semConfirmacaoGenero()) {
            resultado.grava = true;
            terminou = true;
        }
    }
    // Composite badges are cut to four characters, so six characters arrive only with method "C".
    // For example, "150042" starts with "1" (species) and gives the key "0042", which is 42; the
    // second character is skipped.
    if (lido.cracha.size() == 6) {
        const QChar primeiro = lido.cracha.front();
        for (const AtributoCracha& atributo : kAtributos)
            if (atributo.digito == primeiro)
                escolhePorCracha(nucleo_, atributo, lido.cracha.mid(2, 4));
        // One save per packet: a "9" badge already saved by the automatic save is not saved twice.
        if (primeiro == QLatin1Char('9') && !terminou)
            resultado.grava = true;
    }
    return resultado;
}

ResultadoIdentificacao IdentificacaoCarcaca::ProcessaCrachaDigitado(const QString& textoCampo,
                                                                    const ContextoIdentificacao& contexto)
{
    ResultadoIdentificacao resultado;
    // Every path leaves focus on the badge field, because nothing below changes it.
    resultado.foco = ResultadoIdentificacao::Foco::Cracha;
    const bool porCracha = nucleo_.parametros.identificaPorCracha();
    QString texto = textoCampo;
    QString cracha;
    if (porCracha) {
        cracha = texto.trimmed();
        nucleo_.estado.vBanda = QStringLiteral("AB");
    } else {
        // The zero goes into the badge field itself: the save reads the date and the band from there.
        if (texto.size() == 11) {
            // An 11-character entry gets a leading zero, making the 12 characters the composite
            // layout expects: the badge in characters 1 to 4 and the date after them.
            texto.prepend(QLatin1Char('0'));
            resultado.campoCracha = texto;
        }
        // vBanda changes only when a badge was typed; a 12-character entry has no 13th character
        // and so gives "AB".
        cracha = texto.trimmed().left(4);
        if (!cracha.isEmpty())
            nucleo_.estado.vBanda = bandaDoCodigo(texto.trimmed());
    }
    if (cracha.isEmpty())
        return resultado;

    // In composite mode "12" is queried as "0012"; a text that is not a number throws before any
    // record is opened.
    const QString consulta = porCracha ? cracha : crachaComQuatroDigitos(cracha);
    const bool encontrado = AbreRegistro(consulta, contexto.dataAbate, nucleo_.estado.vBanda);
    aposAbrir(texto, contexto.dataAbate);
    if (encontrado) {
        resultado.registroEncontrado = true;
        nucleo_.dados.cds_Registro.edit();
        if (contexto.enderecoExibido)
            nucleo_.AtualizaCamara(contexto.dataAbate);
        resultado.grava = contexto.impressaoAutomatica && nucleo_.parametros.semConfirmacaoGenero();
    } else {
        // A badge with no record is written to the audit log with the whole field text, before the
        // message is shown.
        GravaLogAuditoria(nucleo_.conexao(), texto, QString(), QString());
        nucleo_.MensagemAutomatica(kCrachaInexistente, 0);
    }
    return resultado;
}

void IdentificacaoCarcaca::ValidaOrdemBandas(const QDate& dataAbate)
{
    if (!nucleo_.parametros.validaOrdemBandas())
        return;
    // The reference carcass is the first row of a freshly reopened list of classified carcasses,
    // or, when that list is empty, the last weighed carcass for the date and DIF setting.
    db::CachedDataSet& classificadas = nucleo_.dados.CDS_CarcacasClassificadas;
    classificadas.close();
    classificadas.open();
    QString bandaReferencia;
    QVariant sequenciaReferencia;
    if (!classificadas.isEmpty()) {
        classificadas.first();
        bandaReferencia = classificadas.value(QStringLiteral("BANDA")).toString();
        sequenciaReferencia = classificadas.value(QStringLiteral("SEQUENCIA_ABATE"));
    } else {
        db::CachedDataSet& pesada = nucleo_.dados.Q_UltimaCaracaPesada;
        pesada.close();
        pesada.setParameter(QStringLiteral("CODIGO_EMPRESA"), nucleo_.dados.v_DEFAULT_COMPANY);
        pesada.setParameter(QStringLiteral("DATA_ABATE"), dataAbate.startOfDay());
        pesada.setParameter(QStringLiteral("CLASSIFICADO_DIF"), nucleo_.parametros.classificadoDif());
        pesada.open();
        if (!pesada.isEmpty()) {
            bandaReferencia = pesada.value(QStringLiteral("BANDA")).toString();
            sequenciaReferencia = pesada.value(QStringLiteral("SEQUENCIA_ABATE"));
        }
        pesada.close();
    }
    // With no open record the sequence is null, which toLongLong reads as 0.
    const QVariant sequenciaRegistro =
        nucleo_.dados.cds_Registro.isActive()
            ? nucleo_.dados.cds_Registro.value(QStringLiteral("SEQUENCIA_ABATE"))
            : QVariant();
    // A band "A" reference means its "B" half must come next: with reference sequence 57 and a
    // record of sequence 58 the save is refused, asking for sequence 57 band "B". Without a
    // reference only the second rule can refuse.
    if (bandaReferencia == QStringLiteral("A") &&
        sequenciaReferencia.toLongLong() != sequenciaRegistro.toLongLong())
        throw Error(QStringLiteral("Atenção! É necessário ler a Etiqueta Sequência ") +
                    sequenciaReferencia.toString() + QStringLiteral(" Banda \"B\""));
    if (bandaReferencia != QStringLiteral("A") && nucleo_.estado.vBanda == QStringLiteral("B"))
        throw Error(
            QStringLiteral("Atenção! É necessário ler a Etiqueta da banda \"A\" desta Sequência de Abate"));
}

bool IdentificacaoCarcaca::PermiteDigitacaoManual(const QString& usuario)
{
    db::CachedDataSet& funcionario = nucleo_.dados.Q_Funcionario;
    funcionario.close();
    funcionario.setParameter(QStringLiteral("USUARIO"), usuario);
    funcionario.open();
    // Only the value 1 allows manual entry; an unknown user gives no row and is refused, and the
    // query is closed again either way.
    const bool permite = !funcionario.isEmpty() &&
                         funcionario.value(QStringLiteral("PERMITE_DIGIT_MANUAL_CRACHA")).toInt() == 1;
    funcionario.close();
    return permite;
}

} // namespace mirvo::station
