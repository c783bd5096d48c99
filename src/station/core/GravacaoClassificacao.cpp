#include "station/core/GravacaoClassificacao.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/TransactionGuard.h"
#include "host/SharedRoutines.h"
#include "station/core/AuditoriaEstacao.h"
#include "station/core/ComandosEstacao.h"
#include "station/core/NucleoEstacao.h"

#include <optional>

namespace mirvo::station {

namespace {

QString idTexto(const db::CachedDataSet& registro, const QString& campo)
{
    if (!registro.isActive() || registro.isEmpty())
        return {};
    const QVariant valor = registro.value(campo);
    return valor.isNull() ? QString() : QString::number(valor.toLongLong());
}

bool semClassificacaoAutomatica(const QVariant& valor)
{
    return valor.isNull() || valor.toLongLong() == 0;
}

// Restores a flag when it goes out of scope.
class Marca
{
public:
    explicit Marca(bool& flag) : flag_(flag) { flag_ = true; }
    ~Marca() { flag_ = false; }
    Marca(const Marca&) = delete;
    Marca& operator=(const Marca&) = delete;

private:
    bool& flag_;
};

} // namespace

GravacaoClassificacao::GravacaoClassificacao(NucleoEstacao& nucleo, IdentificacaoCarcaca& identificacao,
                                             VisaoGravacao& visao, ColaboradoresGravacao colaboradores)
    : nucleo_(nucleo), identificacao_(identificacao), visao_(visao), colaboradores_(colaboradores),
      posGravacao_(nucleo, visao)
{
}

DesfechoGravacao GravacaoClassificacao::Grava()
{
    // A message's own event loop can deliver another F9 or reader packet: one save at a time.
    if (gravando_)
        return DesfechoGravacao::Nenhum;
    const Marca marca(gravando_);
    posGravacao_.resposta.reset();
    try {
        return grava();
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        nucleo_.ExibeMensagem(e.message(), 12);
    }
    return DesfechoGravacao::Nenhum;
}

DesfechoGravacao GravacaoClassificacao::grava()
{
    nucleo_.estado.vErro = false;
    TClassificacaoFinalDados& dados = nucleo_.dados;
    db::CachedDataSet& registro = dados.cds_Registro;
    const ParametrosEstacao& parametros = nucleo_.parametros;

    // The record of the badge shown is already open in edit: reading it again would drop the occurrences
    // noted for it.
    if (visao_.crachaComFoco() && !registroDoCampo()) {
        ResultadoIdentificacao resultado =
            identificacao_.ProcessaCrachaDigitado(visao_.textoCracha(), visao_.contextoIdentificacao());
        resultado.grava = false; // this is the save
        visao_.aplicaIdentificacao(resultado);
        // A typed badge without a record has been answered already.
        if (!resultado.registroEncontrado && !visao_.textoCracha().trimmed().isEmpty())
            return DesfechoGravacao::Nenhum;
    }

    // The date shown when the save starts is the save's, whatever the field shows meanwhile.
    const QDate dataAbate = visao_.dataAbate();
    const QString texto = visao_.textoCracha().trimmed();
    const bool registroPendente =
        nucleo_.registroAberto() && registro.value(QStringLiteral("CLASSIFICADO")).toInt() == 0;
    if (visao_.textoCracha().isEmpty() && !registroPendente)
        return DesfechoGravacao::Nenhum;

    QString& banda = nucleo_.estado.vBanda;
    banda = parametros.identificaPorCracha() ? QStringLiteral("AB") : bandaDoCodigo(texto);

    const bool porBanda = parametros.classificaBandas();
    const bool inteira = banda == QStringLiteral("AB");
    if ((porBanda && inteira) || (parametros.classificaCarcacasInteiras() && !inteira)) {
        GravaLogAuditoria(nucleo_.conexao(), visao_.textoCracha(),
                          idTexto(registro, QStringLiteral("ID_LOTE_ABATE")),
                          idTexto(registro, QStringLiteral("ID_REGISTRO_ABATE")));
        if (porBanda)
            nucleo_.ExibeMensagem(
                QStringLiteral(
                    "É necessário que a ultima posição(13) do código de barras seja A ou B da banda! "),
                12);
        else
            nucleo_.ExibeMensagem(QStringLiteral("Código de Barras Inválido!"), 0);
        visao_.focaCracha(false);
        return DesfechoGravacao::Nenhum;
    }

    chaveRegistro_ = texto.left(4);
    if (registro.state() != db::CachedDataSet::State::Edit) {
        const bool encontrado = identificacao_.AbreRegistro(chaveRegistro_, dataAbate, banda);
        identificacao_.AtualizaListaEspecies();
        identificacao_.AplicaQualidadeAutomatica(visao_.textoCracha(), dataAbate);
        if (!encontrado) {
            nucleo_.MensagemAutomatica(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), 0);
            visao_.focaCracha(true);
            return DesfechoGravacao::Nenhum;
        }
        registro.edit();
    }

    GravaLogAuditoria(nucleo_.conexao(), visao_.textoCracha(),
                      idTexto(registro, QStringLiteral("ID_LOTE_ABATE")),
                      idTexto(registro, QStringLiteral("ID_REGISTRO_ABATE")));

    if (!verificaData(dataAbate))
        return DesfechoGravacao::Nenhum;

    if (parametros.modoQualidadeAutomatica() == 1) {
        if (banda != QStringLiteral("B") &&
            semClassificacaoAutomatica(registro.value(QStringLiteral("ID_CLASSIFICACAO_AUTO")))) {
            nucleo_.ExibeMensagem(QStringLiteral("Classificação automática da banda A não informada !"), 15);
            return DesfechoGravacao::Nenhum;
        }
        if (banda == QStringLiteral("B") &&
            semClassificacaoAutomatica(registro.value(QStringLiteral("ID_CLASSIFICACAO_AUTO_B")))) {
            nucleo_.ExibeMensagem(QStringLiteral("Classificação automática da banda B não informada !"), 15);
            return DesfechoGravacao::Nenhum;
        }
    }

    marcasDIF();

    if (!verificaEndereco())
        return DesfechoGravacao::Nenhum;

    if (parametros.travaEspecie()) {
        const QVariant especie = dados.cds_Especie.isActive() && !dados.cds_Especie.isEmpty()
                                     ? dados.cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO"))
                                     : QVariant();
        if (!ValidaTrocaEspecie(nucleo_, especie, registro.value(QStringLiteral("ID_REGISTRO_ABATE")))) {
            posGravacao_.vConfirmaTransacao = false;
            throw SilentAbort();
        }
    }

    // Each question the transaction could not go on without is asked once it has been undone; the answer
    // holds only for the chamber it was given for, checked again under the locks.
    for (int tentativa = 1;; ++tentativa) {
        const Tentativa resultado = transacao(dataAbate);
        if (resultado.gravada) {
            aposGravar(dataAbate, resultado);
            return DesfechoGravacao::Gravado;
        }
        if (resultado.travada)
            return aguardaOutraEstacao(dataAbate, resultado);
        if (!posGravacao_.perguntaPendente)
            return desfeita(dataAbate, resultado.erro);
        if (tentativa == kTentativas)
            return desfeita(dataAbate, QStringLiteral("A câmara mudou enquanto a pergunta estava aberta; "
                                                      "nada foi gravado. Grave novamente."));
        // The undone attempt's warnings come again with the next one.
        nucleo_.operadorForaDeTransacao.descartaAdiadas();
        const PerguntaDestino pergunta = *posGravacao_.perguntaPendente;
        if (!perguntaDestino(pergunta) || !reabreRegistro(dataAbate))
            return desfeita(dataAbate, QString());
    }
}

bool GravacaoClassificacao::registroDoCampo() const
{
    const db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    if (registro.state() != db::CachedDataSet::State::Edit)
        return false;
    const QString texto = visao_.textoCracha().trimmed();
    const bool porCracha = nucleo_.parametros.identificaPorCracha();
    const QString cracha = porCracha ? texto : texto.left(4);
    const QString banda = porCracha ? QStringLiteral("AB") : bandaDoCodigo(texto);
    return !cracha.isEmpty() && banda == nucleo_.estado.vBanda &&
           registro.value(QStringLiteral("CRACHA")).toString().startsWith(cracha);
}

bool GravacaoClassificacao::verificaData(const QDate& dataAbate)
{
    const QString texto = visao_.textoCracha().trimmed();
    QString dataTexto;
    if (nucleo_.parametros.identificaPorCracha()) {
        crachaLido_ = texto;
        dataTexto = visao_.textoDataAbate();
    } else {
        crachaLido_ = texto.left(4);
        dataTexto = texto.mid(4, 2) + QLatin1Char('/') + texto.mid(6, 2) + QLatin1Char('/') + texto.mid(8, 4);
    }
    const QDate etiqueta = QDate::fromString(dataTexto, QStringLiteral("d/M/yyyy"));
    if (!etiqueta.isValid()) {
        nucleo_.ExibeMensagem(QStringLiteral("Data inválida"), 18);
        return false;
    }
    if (etiqueta != dataAbate) {
        nucleo_.MensagemAutomatica(QStringLiteral("Data Etiqueta Inválida :") + dataTexto, 0);
        visao_.focaCracha(true);
        return false;
    }
    return true;
}

bool GravacaoClassificacao::verificaEndereco()
{
    db::Connection& conexao = nucleo_.conexao();
    const QVariant endereco = host::PesquisaCampo(conexao, QStringLiteral("MIRVO_MAT.ENDERECO_ALMOXARIFADO"),
                                                  QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                                                  QStringLiteral("DESCRICAO"), visao_.textoEndereco());
    if (endereco.isNull())
        return true;
    RegrasEnderecoGravacao& regras = colaboradores_.endereco;
    if (!regras.F_ValidaEnderecamentoBloqueado(endereco))
        return false;
    if (!visao_.especieEscolhida())
        return true;
    const QVariant especie = host::PesquisaCampo(
        conexao, QStringLiteral("MIRVO_PEC.ESPECIE_GADO"), QStringLiteral("ID_ESPECIE_GADO"),
        QStringLiteral("DESCRICAO"), visao_.textoEspecie(), QStringLiteral("ATIVO = 1"));
    if (especie.isNull())
        return true;
    if (nucleo_.parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1 &&
        !regras.ValidaCapacidadeEndereco(endereco))
        return false;
    return regras.F_ValidaEndereco(endereco, especie);
}

void GravacaoClassificacao::marcasDIF()
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    if (!nucleo_.parametros.terminalDIF())
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF"), 0);
    else if (nucleo_.estado.vBanda != QStringLiteral("B"))
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF"), 1);
    else
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF_BANDA_B"), 1);
}

// The whole save in one transaction: the post with its rules and checks under the locks, the reasons the
// operator gave, the occurrences and the pending reports; committed whole, or rolled back whole with the
// text to show (empty when the refusal has said it already).
GravacaoClassificacao::Tentativa GravacaoClassificacao::transacao(const QDate& dataAbate)
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    Tentativa resultado;
    posGravacao_.dataAbate = dataAbate;
    posGravacao_.perguntaPendente.reset();
    std::optional<db::TransactionGuard> inicio;
    try {
        inicio.emplace(nucleo_.conexao());
    } catch (const Error& e) {
        // Nothing was written: the carcass stays open for the next F9.
        resultado.travada = true;
        resultado.iniciada = false;
        resultado.erro = e.message();
        return resultado;
    }
    try {
        db::TransactionGuard& transacao = *inicio;
        try {
            identificacao_.ValidaOrdemBandas(dataAbate);
            posGravacao_.vConfirmaTransacao = true;
            registro.post();
            if (posGravacao_.vConfirmaTransacao && !nucleo_.estado.vErro) {
                // Applied again only for what the after-post apply left: otherwise its after-apply would
                // read every list and the chamber display again for the same rows.
                if (posGravacao_.segundaAplicacaoMuda())
                    registro.applyUpdates(-1);
                resultado.relatorios = colaboradores_.relatorios.IncluiGravacao(
                    nucleo_.estado.vBanda, registro.value(QStringLiteral("ID_REGISTRO_ABATE")),
                    registro.value(QStringLiteral("ID_LOTE_ABATE")));
                transacao.commit();
                resultado.gravada = true;
            }
        } catch (const db::LockTimeout& e) {
            resultado.travada = true;
            resultado.erro = e.message();
        } catch (const Error& e) {
            resultado.erro = e.message();
        }
        if (!resultado.gravada) {
            posGravacao_.vConfirmaTransacao = false;
            if (registro.isActive())
                registro.cancelUpdates();
            // Also after a failed COMMIT: the connection must not stay marked in a transaction.
            transacao.rollback();
        }
    } catch (const Error& e) {
        // The transaction could not end: nothing of the save stays.
        posGravacao_.vConfirmaTransacao = false;
        if (resultado.erro.isEmpty())
            resultado.erro = e.message();
    }
    posGravacao_.dataAbate = {};
    return resultado;
}

bool GravacaoClassificacao::perguntaDestino(const PerguntaDestino& pergunta)
{
    if (!nucleo_.operador.askConfirmation(pergunta.texto)) {
        visao_.focaEscolhaEndereco();
        return false;
    }
    std::optional<MotivosEscolhidos> motivos = colaboradores_.motivo.EscolheMotivos(pergunta);
    if (!motivos)
        return false;
    posGravacao_.resposta = RespostaDestino{pergunta, std::move(*motivos)};
    return true;
}

// The undone attempt left the row as posted: it is read again, as the next attempt must start from the
// database.
bool GravacaoClassificacao::reabreRegistro(const QDate& dataAbate)
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    registro.close();
    if (!identificacao_.AbreRegistro(chaveRegistro_, dataAbate, nucleo_.estado.vBanda)) {
        nucleo_.MensagemAutomatica(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), 0);
        return false;
    }
    registro.edit();
    marcasDIF();
    return true;
}

// Another station held the lock past the wait: nothing was saved, and the carcass stays open in edit so the
// operator's next F9 tries again.
DesfechoGravacao GravacaoClassificacao::aguardaOutraEstacao(const QDate& dataAbate,
                                                            const Tentativa& tentativa)
{
    // What the undone attempt said is said again by the next one.
    nucleo_.operadorForaDeTransacao.descartaAdiadas();
    // A post that began may have left the row as posted: it is read again.
    const bool aberto =
        (!tentativa.iniciada && nucleo_.dados.cds_Registro.state() == db::CachedDataSet::State::Edit) ||
        reabreRegistro(dataAbate);
    if (aberto)
        nucleo_.ExibeMensagem(tentativa.erro, 12);
    return DesfechoGravacao::Nenhum;
}

DesfechoGravacao GravacaoClassificacao::desfeita(const QDate& dataAbate, const QString& erro)
{
    // What the post applied is undone in the database but not in the row read: read again next time.
    nucleo_.dados.cds_Registro.close();
    QString erroCamara;
    try {
        nucleo_.AtualizaCamara(dataAbate);
    } catch (const Error& e) {
        erroCamara = e.message();
    }
    nucleo_.MostraMensagensAdiadas();
    // The save's own text first: it says why nothing was saved.
    if (!erro.isEmpty())
        nucleo_.ExibeMensagem(erro, 12);
    if (!erroCamara.isEmpty())
        nucleo_.ExibeMensagem(erroCamara, 12);
    reinicia();
    return DesfechoGravacao::Desfeito;
}

void GravacaoClassificacao::aposGravar(const QDate& dataAbate, const Tentativa& tentativa)
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    const QString banda = nucleo_.estado.vBanda;
    // Only a committed save names the carcass a last-label reprint prints.
    nucleo_.estado.vCracha = crachaLido_;
    nucleo_.estado.vBandaCracha = banda;
    const EtiquetaGravada etiqueta{crachaLido_, banda, dataAbate};

    // Each step runs whatever the one before it met; their errors are told at the end.
    QStringList erros;
    const auto passo = [&erros](const auto& acao) {
        try {
            acao();
        } catch (const SilentAbort&) {
        } catch (const Error& e) {
            erros << e.message();
        }
    };
    passo([&] {
        if (tentativa.relatorios > 0)
            colaboradores_.relatorios.AvisaGravacao(tentativa.relatorios);
    });
    passo([&] {
        // The occurrences noted for this carcass were saved with it.
        if (visao_.painelOcorrencias())
            dados.cds_OcorrenciaQualidade.close();
    });
    passo([&] { colaboradores_.impressao.ImprimeGravacao(etiqueta); });
    passo([&] {
        dados.CDS_Camara.close();
        if (!visao_.textoEndereco().isEmpty())
            nucleo_.AtualizaCamara(dataAbate);
    });
    passo([&] { reinicia(); });
    nucleo_.MostraMensagensAdiadas();
    for (const QString& erro : erros)
        nucleo_.ExibeMensagem(erro, 12);
}

void GravacaoClassificacao::reinicia()
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    if (registro.state() == db::CachedDataSet::State::Edit ||
        registro.state() == db::CachedDataSet::State::Insert)
        registro.cancel();
    visao_.reinicia();
}

} // namespace mirvo::station
