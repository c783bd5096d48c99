#include "station/core/ComandosEstacao.h"

#include "database/CachedDataSet.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"
#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

namespace {

bool em(const QString& codigo, int posicao, const QString& texto)
{
    return codigo.mid(posicao - 1, texto.size()) == texto;
}

QString semQuebras(QString texto)
{
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    return texto;
}

} // namespace

Passo passoDaTecla(int tecla, Qt::KeyboardModifiers modificadores, const EstadoComandos& estado,
                   const NucleoEstacao& nucleo)
{
    const Qt::KeyboardModifiers mods =
        modificadores & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (tecla == Qt::Key_D && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return Passo::DataAbate;
    switch (tecla) {
    case Qt::Key_F2:
        return Passo::AlternaManual;
    case Qt::Key_F3:
        return estado.crachaFocavel ? Passo::FocoCracha : Passo::Nenhum;
    case Qt::Key_F4:
        return Passo::AlternaImpressao;
    case Qt::Key_F5:
        return Passo::Especie;
    case Qt::Key_F6:
        return Passo::Destino;
    case Qt::Key_F7:
        return Passo::TipificacaoCarcaca;
    case Qt::Key_F8:
        return nucleo.parametros.modoQualidadeAutomatica() != 2 ? Passo::Qualidade : Passo::Nenhum;
    case Qt::Key_F9:
        return Passo::Grava;
    case Qt::Key_F10:
        return estado.painelIdade ? Passo::Idade : Passo::Nenhum;
    case Qt::Key_F11:
        return nucleo.parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1 ? Passo::Endereco
                                                                                         : Passo::Nenhum;
    case Qt::Key_F12:
        if (!estado.painelOcorrencias)
            return Passo::Nenhum;
        return mods & Qt::AltModifier ? Passo::FocoOcorrencia : Passo::FocoBanda;
    default:
        return Passo::Nenhum;
    }
}

PrimeiraEtapa primeiraEtapa(const QString& codigo, const EstadoComandos& estado, const NucleoEstacao& nucleo)
{
    struct Regra
    {
        int posicao;
        const char* texto;
        Passo passo;
        bool condicao;
        int descarta;
    };
    const bool enderecamento = nucleo.parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1;
    const bool especieDescarta = !estado.especieAberta && nucleo.parametros.PermiteEscolherGenero();
    const Regra regras[] = {
        {2, "ALTC", Passo::BotaoPorta, true, 0},
        {2, "ALTU", Passo::UltimaEtiqueta, true, 0},
        {2, "ALTB", Passo::EtiquetaBranco, true, 0},
        {2, "ALTV", Passo::SegundaVia, true, 0},
        {2, "F2", Passo::AlternaManual, estado.manualHabilitado, 0},
        {2, "F4", Passo::AlternaImpressao, estado.impressaoHabilitada, 0},
        {2, "F9", Passo::Grava, estado.gravaHabilitado, 0},
        {2, "F5", Passo::Especie, estado.especieFocavel, especieDescarta ? 3 : 0},
        {2, "F6", Passo::Destino, true, 3},
        {2, "F7", Passo::TipificacaoCarcaca, true, 3},
        {2, "F8", Passo::Qualidade, true, 3},
        {2, "F10", Passo::Idade, estado.painelIdade, 4},
        {2, "F11", Passo::Endereco, enderecamento, 4},
    };
    for (const Regra& regra : regras) {
        if (!em(codigo, regra.posicao, QLatin1String(regra.texto)))
            continue;
        if (!regra.condicao)
            break; // the first match decides, even when its condition fails
        return {regra.passo, codigo.mid(regra.descarta)};
    }
    return {Passo::Nenhum, codigo};
}

SegundaEtapa segundaEtapa(const QString& codigo, const EstadoComandos& estado)
{
    using Acao = SegundaEtapa::Acao;
    const QString aparado = codigo.trimmed();
    if (aparado == QStringLiteral("XF12-EX"))
        return {estado.painelOcorrencias && !estado.modoExclusao ? Acao::AtivaExclusao : Acao::Nenhuma, {}};
    if (aparado == QStringLiteral("XF12-C-EX"))
        return {estado.painelOcorrencias && estado.modoExclusao ? Acao::DesativaExclusao : Acao::Nenhuma, {}};
    if (em(codigo, 2, QStringLiteral("F12"))) {
        if (!estado.bandaFocavel)
            return {};
        return {Acao::FocoBanda, aparado.mid(5, 2).trimmed()};
    }
    if (em(codigo, 2, QStringLiteral("ALT+F12"))) {
        if (!estado.ocorrenciaFocavel)
            return {};
        return {Acao::AdicionaOcorrencia, semQuebras(aparado).mid(9).trimmed()};
    }
    if (em(codigo, 2, QStringLiteral("F3")) && estado.crachaFocavel)
        return {Acao::FocoCracha, {}};
    QString chave = semQuebras(codigo);
    chave.remove(QLatin1Char('X'));
    return {Acao::SelecionaPorChave, chave};
}

TeclaColetada coletaTecla(QString& coletor, QChar caractere, bool enter)
{
    TeclaColetada resultado;
    if ((caractere == QLatin1Char('x') || caractere == QLatin1Char('X')) &&
        !coletor.startsWith(QLatin1Char('X'))) {
        coletor = caractere;
        resultado.consumida = true;
        return resultado;
    }
    if (!coletor.isEmpty()) {
        resultado.consumida = true;
        if (enter) {
            resultado.comando = coletor.toUpper();
            coletor.clear();
        } else {
            coletor += caractere;
        }
        return resultado;
    }
    resultado.focaCracha = caractere.isDigit();
    return resultado;
}

std::optional<QChar> filtraTeclaCracha(QChar caractere, bool coletandoComando)
{
    const char16_t c = caractere.unicode();
    const bool passa = (c >= u'0' && c <= u'9') || c == u'A' || c == u'B' || c == u'a' || c == u'b' ||
                       c == u'\b' || c == 0x03 || c == 0x18 || c == 0x16;
    if (!passa && !coletandoComando)
        return std::nullopt;
    return c == u'a' || c == u'b' ? caractere.toUpper() : caractere;
}

bool selecionaPorChave(db::CachedDataSet& lista, const QString& campoChave, const QString& codigo)
{
    if (!lista.isActive() || lista.isEmpty())
        return false;
    const int atual = lista.currentRow();
    const int indice = lista.fieldIndex(campoChave);
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        if (lista.valueAt(linha, indice).toString().startsWith(codigo, Qt::CaseInsensitive)) {
            lista.moveTo(linha);
            return true;
        }
    }
    lista.moveTo(atual);
    return false;
}

TickLeitorTeclado tickLeitorTeclado(bool manual, const NucleoEstacao& nucleo)
{
    if (manual || nucleo.parametros.leitorSerial())
        return {};
    return {!nucleo.parametros.confirmaGenero(), true};
}

std::optional<QDateTime> dataAbateDigitada(const QString& resposta, NucleoEstacao& nucleo)
{
    const QString texto = resposta.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    for (const QString& formato : {QStringLiteral("d/M/yyyy"), QStringLiteral("d/M/yy")}) {
        const QDate data = QDate::fromString(texto, formato);
        if (data.isValid())
            return data.startOfDay();
    }
    return host::DataHoraServidor(nucleo.conexao());
}

bool ValidaTrocaEspecie(NucleoEstacao& nucleo, const QVariant& novaEspecie, const QVariant& registro)
{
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
    consulta.setParameterType(QStringLiteral("id_registro_abate"), db::FieldType::Float);
    consulta.setParameter(QStringLiteral("id_registro_abate"), registro);
    consulta.execute();
    if (!consulta.next() ||
        consulta.value(QStringLiteral("ID_ESPECIE")).toLongLong() == novaEspecie.toLongLong())
        return true;
    const QString banda = consulta.value(QStringLiteral("BANDA_CLASSIFICADA")).toString();
    consulta.close();
    nucleo.MensagemAutomatica(QStringLiteral("Atenção a espécie não pode ser alterada porque a ") + banda +
                                  QStringLiteral(" já foi classificada."),
                              12);
    return false;
}

} // namespace mirvo::station
