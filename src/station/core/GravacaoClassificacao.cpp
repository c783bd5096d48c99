#include "station/core/GravacaoClassificacao.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/TransactionGuard.h"
#include "host/SharedRoutines.h"
#include "station/core/AuditoriaEstacao.h"
#include "station/core/ComandosEstacao.h"
#include "station/core/NucleoEstacao.h"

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
                                             VisaoGravacao& visao)
    : nucleo_(nucleo), identificacao_(identificacao), visao_(visao), posGravacao_(nucleo, visao)
{
}

DesfechoGravacao GravacaoClassificacao::Grava()
{
    // A message's own event loop can deliver another F9 or reader packet: one save at a time.
    if (gravando_)
        return DesfechoGravacao::Nenhum;
    const Marca marca(gravando_);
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

    if (registro.state() != db::CachedDataSet::State::Edit) {
        const bool encontrado = identificacao_.AbreRegistro(texto.left(4), dataAbate, banda);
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

    if (!parametros.terminalDIF())
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF"), 0);
    else if (banda != QStringLiteral("B"))
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF"), 1);
    else
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF_BANDA_B"), 1);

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

    const QString erro = transacao(dataAbate);
    if (!posGravacao_.vConfirmaTransacao) {
        // What the post applied is undone in the database but not in the row read: read again next time.
        registro.close();
        nucleo_.AtualizaCamara(dataAbate);
        if (!erro.isEmpty())
            nucleo_.ExibeMensagem(erro, 12);
        reinicia();
        return DesfechoGravacao::Desfeito;
    }
    aposGravar(dataAbate);
    return DesfechoGravacao::Gravado;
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
    const RegrasEnderecoGravacao& regras = regrasEndereco;
    if (regras.F_ValidaEnderecamentoBloqueado && !regras.F_ValidaEnderecamentoBloqueado(endereco))
        return false;
    if (!visao_.especieEscolhida())
        return true;
    const QVariant especie = host::PesquisaCampo(
        conexao, QStringLiteral("MIRVO_PEC.ESPECIE_GADO"), QStringLiteral("ID_ESPECIE_GADO"),
        QStringLiteral("DESCRICAO"), visao_.textoEspecie(), QStringLiteral("ATIVO = 1"));
    if (especie.isNull())
        return true;
    if (nucleo_.parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1 &&
        regras.ValidaCapacidadeEndereco && !regras.ValidaCapacidadeEndereco(endereco))
        return false;
    return !regras.F_ValidaEndereco || regras.F_ValidaEndereco(endereco, especie);
}

// The post and its checks in one transaction: committed whole, or rolled back whole with the text to show
// (empty when the refusal has shown its own).
QString GravacaoClassificacao::transacao(const QDate& dataAbate)
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    QString erro;
    bool confirmada = false;
    posGravacao_.dataAbate = dataAbate;
    {
        db::TransactionGuard transacao(nucleo_.conexao());
        try {
            identificacao_.ValidaOrdemBandas(dataAbate);
            posGravacao_.vConfirmaTransacao = true;
            registro.post();
            if (posGravacao_.vConfirmaTransacao && !nucleo_.estado.vErro) {
                // Applied again only for what the after-post apply left: otherwise its after-apply would
                // read every list and the chamber display again for the same rows.
                if (posGravacao_.segundaAplicacaoMuda())
                    registro.applyUpdates(-1);
                transacao.commit();
                confirmada = true;
            }
        } catch (const Error& e) {
            erro = e.message();
        }
        if (!confirmada) {
            // Undone before anything is shown: a message must not hold the plant's write lock.
            posGravacao_.vConfirmaTransacao = false;
            if (registro.isActive())
                registro.cancelUpdates();
            try {
                transacao.rollback();
            } catch (const Error& e) {
                if (erro.isEmpty())
                    erro = e.message();
            }
        }
    }
    posGravacao_.dataAbate = {};
    return erro;
}

void GravacaoClassificacao::aposGravar(const QDate& dataAbate)
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    const db::CachedDataSet& registro = dados.cds_Registro;
    const QString banda = nucleo_.estado.vBanda;
    // Only a committed save names the carcass a last-label reprint prints.
    nucleo_.estado.vCracha = crachaLido_;
    nucleo_.estado.vBandaCracha = banda;

    // A report that cannot be handed over does not cost the carcass its labels: said after them.
    QString erroServico;
    try {
        dados.Q_TestaMetodo.close();
        dados.Q_TestaMetodo.open();
        if (!dados.Q_TestaMetodo.isEmpty() && enviaRelatorios)
            enviaRelatorios(banda, registro.value(QStringLiteral("ID_REGISTRO_ABATE")),
                            registro.value(QStringLiteral("ID_LOTE_ABATE")));
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        erroServico = e.message();
    }

    dados.CDS_Camara.close();
    if (!visao_.textoEndereco().isEmpty())
        nucleo_.AtualizaCamara(dataAbate);

    const int modo = nucleo_.parametros.inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"));
    const int localRastreabilidade =
        nucleo_.parametros.inteiro(QStringLiteral("LOCAL_IMP_ETQ_RASTREABILIDADE"));
    if (!nucleo_.estado.vErro && (modo != 0 || localRastreabilidade == 0)) {
        try {
            if (imprimeEtiquetas)
                imprimeEtiquetas(nucleo_.estado.vCracha, banda);
        } catch (const SilentAbort&) {
        } catch (const Error& e) {
            nucleo_.ExibeMensagem(e.message(), 12);
        }
        if (visao_.painelOcorrencias())
            dados.cds_OcorrenciaQualidade.close();
    }
    reinicia();
    if (!erroServico.isEmpty())
        nucleo_.ExibeMensagem(erroServico, 12);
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
