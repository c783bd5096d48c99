/*
 * Turns the operator's input into station commands. One static table of keys and codes feeds the
 * function-key lookup, the help and the first stage of command codes. A code gathered by
 * coletaTecla goes to primeiraEtapa, and the text that stage leaves goes to segundaEtapa. Each
 * stage reads an EstadoComandos snapshot of what the window allows, and some commands are also
 * gated by the core's parameters. The remaining functions are small helpers the window calls on
 * their own events; only dataAbateDigitada and ValidaTrocaEspecie use the core's connection.
 */
#include "station/core/ComandosEstacao.h"

#include "database/CachedDataSet.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"
#include "station/core/NucleoEstacao.h"

#include <QRegularExpression>

namespace mirvo::station {

namespace {

// Compares text at a 1-based position, the way the codes number it: em("XF61", 2, "F6") takes
// mid(1, 2) = "F6" and answers true. A code too short to hold the text never matches.
bool em(const QString& codigo, int posicao, const QString& texto)
{
    return codigo.mid(posicao - 1, texto.size()) == texto;
}

// Removes every CR and LF, not only trailing ones, so line breaks never reach keys or occurrence
// codes.
QString semQuebras(QString texto)
{
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    return texto;
}

} // namespace

const std::vector<DefinicaoComando>& comandosEstacao()
{
    // Converts the literals from UTF-8 so the accented descriptions stay intact.
    const auto comando = [](Passo passo, int tecla, Qt::KeyboardModifiers mods, const char* nomeTecla,
                            const char* codigo, const char* descricao) {
        return DefinicaoComando{passo,
                                tecla,
                                mods,
                                QString::fromUtf8(nomeTecla),
                                QString::fromUtf8(codigo),
                                QString::fromUtf8(descricao)};
    };
    const Qt::KeyboardModifiers nenhum = Qt::NoModifier;
    // Built once, on the first call, and shared by reference. Order matters in two places.
    // primeiraEtapa takes the first code that matches at position 2, and passoDaTecla takes the
    // first key whose modifiers are held. Alt+F12 must therefore stay above plain F12: plain F12
    // requires no modifier, so it would also catch Alt+F12.
    static const std::vector<DefinicaoComando> comandos{
        comando(Passo::BotaoPorta, 0, nenhum, "", "ALTC", "Configura a porta do leitor"),
        comando(Passo::UltimaEtiqueta, 0, nenhum, "", "ALTU", "Imprime de novo a última etiqueta"),
        comando(Passo::EtiquetaBranco, 0, nenhum, "", "ALTB", "Imprime uma etiqueta em branco"),
        comando(Passo::SegundaVia, 0, nenhum, "", "ALTV", "Segunda via de etiqueta"),
        comando(Passo::AlternaManual, Qt::Key_F2, nenhum, "F2", "F2", "Liga ou desliga a digitação manual"),
        comando(Passo::AlternaImpressao, Qt::Key_F4, nenhum, "F4", "F4",
                "Liga ou desliga a impressão automática"),
        comando(Passo::Grava, Qt::Key_F9, nenhum, "F9", "F9", "Grava a classificação e imprime"),
        comando(Passo::Especie, Qt::Key_F5, nenhum, "F5", "F5", "Espécie"),
        comando(Passo::Destino, Qt::Key_F6, nenhum, "F6", "F6", "Destino (tipificação)"),
        comando(Passo::TipificacaoCarcaca, Qt::Key_F7, nenhum, "F7", "F7", "Tipificação da carcaça"),
        comando(Passo::Qualidade, Qt::Key_F8, nenhum, "F8", "F8", "Qualidade"),
        comando(Passo::Idade, Qt::Key_F10, nenhum, "F10", "F10", "Idade"),
        comando(Passo::Endereco, Qt::Key_F11, nenhum, "F11", "F11", "Endereço de estocagem"),
        comando(Passo::FocoCracha, Qt::Key_F3, nenhum, "F3", "", "Volta ao crachá"),
        comando(Passo::FocoOcorrencia, Qt::Key_F12, Qt::AltModifier, "Alt+F12", "",
                "Ocorrência de qualidade"),
        comando(Passo::FocoBanda, Qt::Key_F12, nenhum, "F12", "", "Banda da ocorrência"),
        comando(Passo::DataAbate, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+D", "",
                "Muda a data de abate"),
        comando(Passo::PreviaEtiquetas, Qt::Key_P, Qt::ControlModifier, "Ctrl+P", "",
                "Mostra as etiquetas da última carcaça como seriam impressas"),
        comando(Passo::Ajuda, Qt::Key_F1, nenhum, "F1", "", "Esta ajuda"),
    };
    return comandos;
}

Passo passoDaTecla(int tecla, Qt::KeyboardModifiers modificadores, const EstadoComandos& estado,
                   const NucleoEstacao& nucleo)
{
    // Only Shift, Ctrl and Alt count. Keypad and other flags are dropped so that they cannot block
    // a match.
    const Qt::KeyboardModifiers mods =
        modificadores & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    Passo passo = Passo::Nenhum;
    for (const DefinicaoComando& c : comandosEstacao()) {
        // Extra modifiers are allowed, but every required one must be held. Ctrl+Shift+D needs
        // both: Ctrl+D alone gives (Ctrl & (Ctrl|Shift)) = Ctrl, which is no match, so it ends as
        // Nenhum.
        if (c.tecla != 0 && c.tecla == tecla && (mods & c.modificadores) == c.modificadores) {
            passo = c.passo;
            break;
        }
    }
    // A key that is found but not allowed now answers Nenhum, so it goes on to the focused
    // element. Qualidade is off in quality mode 2, Endereco is off unless UTILIZA_END_CLASS_FINAL
    // is 1, and the others follow the window's state.
    switch (passo) {
    case Passo::FocoCracha:
        return estado.crachaFocavel ? passo : Passo::Nenhum;
    case Passo::Qualidade:
        return nucleo.parametros.modoQualidadeAutomatica() != 2 ? passo : Passo::Nenhum;
    case Passo::Idade:
        return estado.painelIdade ? passo : Passo::Nenhum;
    case Passo::Endereco:
        return nucleo.parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1 ? passo
                                                                                         : Passo::Nenhum;
    case Passo::FocoBanda:
    case Passo::FocoOcorrencia:
        return estado.painelOcorrencias ? passo : Passo::Nenhum;
    default:
        return passo;
    }
}

PrimeiraEtapa primeiraEtapa(const QString& codigo, const EstadoComandos& estado, const NucleoEstacao& nucleo)
{
    const bool enderecamento = nucleo.parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1;
    // The species code keeps its prefix when the species chooser is already open or when genus
    // choice is not permitted.
    const bool especieDescarta = !estado.especieAberta && nucleo.parametros.PermiteEscolherGenero();
    // Keys without a code (F3, F12, Ctrl+P and the like) are skipped, and the rest are tried in
    // table order. Position 1, the prefix, is never compared.
    for (const DefinicaoComando& c : comandosEstacao()) {
        if (c.codigo.isEmpty() || !em(codigo, 2, c.codigo))
            continue;
        bool condicao = true;
        int descarta = 0;
        switch (c.passo) {
        case Passo::AlternaManual:
            condicao = estado.manualHabilitado;
            break;
        case Passo::AlternaImpressao:
            condicao = estado.impressaoHabilitada;
            break;
        case Passo::Grava:
            condicao = estado.gravaHabilitado;
            break;
        case Passo::Especie:
            condicao = estado.especieFocavel;
            descarta = especieDescarta ? 3 : 0;
            break;
        case Passo::Destino:
        case Passo::TipificacaoCarcaca:
        case Passo::Qualidade:
            // What follows the three-character prefix is the choice: "XF61" leaves "1".
            descarta = 3;
            break;
        case Passo::Idade:
            condicao = estado.painelIdade;
            // F10 and F11 are one character longer, so four characters go: "XF112" leaves "2".
            descarta = 4;
            break;
        case Passo::Endereco:
            condicao = enderecamento;
            descarta = 4;
            break;
        default:
            break;
        }
        if (!condicao)
            break; // the first match decides, even when its condition fails
        // Commands that drop nothing, such as ALTU or F9, pass the whole code on.
        return {c.passo, codigo.mid(descarta)};
    }
    // Either no code matched or the first match was not allowed. Either way there is no command,
    // and the code goes unchanged to the second stage.
    return {Passo::Nenhum, codigo};
}

SegundaEtapa segundaEtapa(const QString& codigo, const EstadoComandos& estado)
{
    using Acao = SegundaEtapa::Acao;
    // The exclusion codes are compared whole after trimming, and they are tested before the F12
    // prefix, which would otherwise take them.
    const QString aparado = codigo.trimmed();
    if (aparado == QStringLiteral("XF12-EX"))
        return {estado.painelOcorrencias && !estado.modoExclusao ? Acao::AtivaExclusao : Acao::Nenhuma, {}};
    if (aparado == QStringLiteral("XF12-C-EX"))
        return {estado.painelOcorrencias && estado.modoExclusao ? Acao::DesativaExclusao : Acao::Nenhuma, {}};
    // The test runs on the untrimmed code at position 2, while the band is read from the trimmed
    // one: "XF12-A" gives mid(5, 2) = "A".
    if (em(codigo, 2, QStringLiteral("F12"))) {
        // If the band field cannot take focus, the code ends here instead of falling through to
        // key selection.
        if (!estado.bandaFocavel)
            return {};
        return {Acao::FocoBanda, aparado.mid(5, 2).trimmed()};
    }
    if (em(codigo, 2, QStringLiteral("ALT+F12"))) {
        if (!estado.ocorrenciaFocavel)
            return {};
        // After CR and LF are removed, the first nine characters are skipped: "XALT+F12-05" gives
        // "05".
        return {Acao::AdicionaOcorrencia, semQuebras(aparado).mid(9).trimmed()};
    }
    // F3 is not stopped when the badge field is unavailable; it falls through to the key search
    // like any other text.
    if (em(codigo, 2, QStringLiteral("F3")) && estado.crachaFocavel)
        return {Acao::FocoCracha, {}};
    // Any other code becomes a lookup key with line breaks and every upper-case X removed,
    // wherever they stand: "X12\r\n" gives "12".
    QString chave = semQuebras(codigo);
    chave.remove(QLatin1Char('X'));
    return {Acao::SelecionaPorChave, chave};
}

TeclaColetada coletaTecla(QString& coletor, QChar caractere, bool enter)
{
    TeclaColetada resultado;
    // An x in either case starts a new command, discarding any partial one, unless the collector
    // already begins with an upper-case X.
    if ((caractere == QLatin1Char('x') || caractere == QLatin1Char('X')) &&
        !coletor.startsWith(QLatin1Char('X'))) {
        coletor = caractere;
        resultado.consumida = true;
        return resultado;
    }
    if (!coletor.isEmpty()) {
        resultado.consumida = true;
        // Enter completes the code without being added to it, and the collector is emptied for the
        // next code.
        if (enter) {
            resultado.comando = coletor.toUpper();
            coletor.clear();
        } else {
            coletor += caractere;
        }
        return resultado;
    }
    // When nothing is being collected, the key is left to the window. A digit only asks to move to
    // the badge field.
    resultado.focaCracha = caractere.isDigit();
    return resultado;
}

std::optional<QChar> filtraTeclaCracha(QChar caractere, bool coletandoComando)
{
    const char16_t c = caractere.unicode();
    // Digits, A and B in either case, backspace and three other control characters pass. While a
    // command is being collected, every character passes.
    const bool passa = (c >= u'0' && c <= u'9') || c == u'A' || c == u'B' || c == u'a' || c == u'b' ||
                       c == u'\b' || c == 0x03 || c == 0x18 || c == 0x16;
    if (!passa && !coletandoComando)
        return std::nullopt;
    // Only a and b are raised to upper case; other lower-case letters let through during
    // collection keep their case.
    return c == u'a' || c == u'b' ? caractere.toUpper() : caractere;
}

bool selecionaPorChave(db::CachedDataSet& lista, const QString& campoChave, const QString& codigo)
{
    // An inactive or empty list is left where it was.
    if (!lista.isActive() || lista.isEmpty())
        return false;
    const int atual = lista.currentRow();
    const int indice = lista.fieldIndex(campoChave);
    // A linear scan from the first row, so the earliest match wins. An empty code matches row 0.
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        if (lista.valueAt(linha, indice).toString().startsWith(codigo, Qt::CaseInsensitive)) {
            lista.moveTo(linha);
            return true;
        }
    }
    // Puts the cursor back on the row saved before the scan.
    lista.moveTo(atual);
    return false;
}

TickLeitorTeclado tickLeitorTeclado(bool manual, const NucleoEstacao& nucleo)
{
    // Manual typing or a serial reader: both fields false, so nothing is wiped and the timer keeps
    // running.
    if (manual || nucleo.parametros.leitorSerial())
        return {};
    // Otherwise the timer stops, and the field is wiped only when semConfirmacaoGenero is set.
    return {nucleo.parametros.semConfirmacaoGenero(), true};
}

std::optional<QDateTime> dataAbateDigitada(const QString& resposta, NucleoEstacao& nucleo)
{
    const QString texto = resposta.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    // Two-digit years as the suite reads them (RR): 00 to 49 this century, 50 to 99 the last one. Qt would
    // put every one of them in the 1900s.
    static const QRegularExpression anoCurto(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{2})$"));
    const QRegularExpressionMatch curto = anoCurto.match(texto);
    QDate data;
    if (curto.hasMatch()) {
        // Day comes first, then month: "5/3/24" gives 5 March 2024, and "5/3/87" gives 5 March
        // 1987.
        const int ano = curto.captured(3).toInt();
        data =
            QDate(ano < 50 ? 2000 + ano : 1900 + ano, curto.captured(2).toInt(), curto.captured(1).toInt());
    } else {
        // Four-digit years go through d/M/yyyy. An impossible day such as 31/2/2024 gives an
        // invalid date.
        data = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
    }
    // A valid date becomes midnight of that day. Any other text falls back to the server's date
    // and time, keeping its time of day.
    if (data.isValid())
        return data.startOfDay();
    return host::DataHoraServidor(nucleo.conexao());
}

bool ValidaTrocaEspecie(NucleoEstacao& nucleo, const QVariant& novaEspecie, const QVariant& registro)
{
    // Returns a row only when the plant uses band disqualification and the record has band A or
    // band B classified. It names Banda A whenever A is classified, whether or not B also is.
    db::SqlStatement consulta(
        nucleo.conexao(), QStringLiteral(" select r.id_especie  \n"
                                         " ,case when r.classificado = 1 then 'Banda A'\n"
                                         "    else 'Banda B'\n"
                                         "      end banda_classificada \n"
                                         " from mirvo_pec.registro_abate r \n"
                                         "       ,mirvo_pec.parametros p \n"
                                         "  where r.codigo_empresa = p.codigo_empresa \n"
                                         "    and p.utiliza_desclassificacao_banda = 1 \n"
                                         "    and r.id_registro_abate = :id_registro_abate \n"
                                         "    and ((r.classificado = 1) or (r.classificado_banda_b = 1)) "));
    // The id's type is set to float before its value is bound.
    consulta.setParameterType(QStringLiteral("id_registro_abate"), db::FieldType::Float);
    consulta.setParameter(QStringLiteral("id_registro_abate"), registro);
    consulta.execute();
    // No row, or the same species when both are compared as integers, lets the change through.
    if (!consulta.next() ||
        consulta.value(QStringLiteral("ID_ESPECIE")).toLongLong() == novaEspecie.toLongLong())
        return true;
    const QString banda = consulta.value(QStringLiteral("BANDA_CLASSIFICADA")).toString();
    // The cursor is closed before the message is shown.
    consulta.close();
    nucleo.MensagemAutomatica(QStringLiteral("Atenção a espécie não pode ser alterada porque a ") + banda +
                                  QStringLiteral(" já foi classificada."),
                              12);
    return false;
}

} // namespace mirvo::station
