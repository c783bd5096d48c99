/*
 * Finishes a save of cds_Registro through handlers the constructor hooks onto it and the
 * destructor removes. After the post the record is applied; a refusal reported by the reconcile
 * handler sets vErro and withdraws vConfirmaTransacao, and otherwise the chamber's destination may
 * be checked against the product's. A disqualification already answered for the same question has
 * its reasons written; any other becomes perguntaPendente and withdraws the commit. After each
 * apply that was not refused, the address display, quality occurrences and classified lists are
 * refreshed.
 */
#include "station/core/PosGravacao.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

namespace {

// Priority, abbreviation and description of a destination row; a data set without rows reads as zeros.
struct Destino
{
    // A priority of 0 stands for no row: validaDestinoCamara then falls back to the origin
    // destination.
    double prioridade = 0;
    QString sigla;
    QString descricao;
};

Destino destinoDe(const db::CachedDataSet& consulta)
{
    if (!consulta.isActive() || consulta.isEmpty())
        return {};
    return {consulta.value(QStringLiteral("PRIORIDADE")).toDouble(),
            consulta.value(QStringLiteral("SIGLA")).toString(),
            consulta.value(QStringLiteral("DESCRICAO")).toString()};
}

void reabre(db::CachedDataSet& consulta, std::initializer_list<std::pair<QString, QVariant>> parametros)
{
    // Parameters are set on the closed query and take effect when it opens again.
    consulta.close();
    for (const auto& [nome, valor] : parametros)
        consulta.setParameter(nome, valor);
    consulta.open();
}

} // namespace

PosGravacao::PosGravacao(NucleoEstacao& nucleo, VisaoPosGravacao& visao) : nucleo_(nucleo), visao_(visao)
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    // The handlers capture this, so the object must outlive every post and apply of cds_Registro
    // it should handle.
    registro.afterPost = [this](db::CachedDataSet&) { cds_RegistroAfterPost(); };
    registro.afterApply = [this](db::CachedDataSet&) { cds_RegistroAfterApply(); };
    registro.onReconcileError = [this](db::CachedDataSet&, const db::ReconcileError& erro) {
        return cds_RegistroReconcileError(erro);
    };
}

PosGravacao::~PosGravacao()
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    registro.afterPost = nullptr;
    registro.afterApply = nullptr;
    registro.onReconcileError = nullptr;
}

QDate PosGravacao::data() const
{
    if (dataAbate.isValid())
        return dataAbate;
    // With no date set here and no date source in the window data, the date is invalid.
    return nucleo_.dados.DataAbate ? nucleo_.dados.DataAbate() : QDate();
}

bool PerguntaDestino::operator==(const PerguntaDestino& outra) const
{
    // Address and record ids are compared as integers, so the same id held as 12.0 and as 12
    // matches; the chosen reasons play no part.
    return texto == outra.texto && prioridade == outra.prioridade && sigla == outra.sigla &&
           contexto.siglaCamara == outra.contexto.siglaCamara &&
           contexto.endereco.toLongLong() == outra.contexto.endereco.toLongLong() &&
           contexto.registro.toLongLong() == outra.contexto.registro.toLongLong() &&
           contexto.banda == outra.contexto.banda && contexto.dataAbate == outra.contexto.dataAbate;
}

void PosGravacao::cds_RegistroAfterPost()
{
    // Each post starts a new attempt: the commit is allowed again and the flags and question of an
    // earlier attempt are cleared before applying.
    vConfirmaTransacao = true;
    motivoGravado_ = false;
    ocorrenciasGravadas_ = false;
    perguntaPendente.reset();
    nucleo_.estado.vCodigoBarraUSB.clear();
    // The apply may call cds_RegistroReconcileError, which sets the vErro read just below.
    nucleo_.dados.cds_Registro.applyUpdates(-1);
    // A refused record undoes the whole save: nothing more is asked or checked for it.
    if (nucleo_.estado.vErro) {
        vConfirmaTransacao = false;
        return;
    }
    // The chamber check runs only when the plant enables it and the address chooser is on screen.
    if (nucleo_.parametros.inteiro(QStringLiteral("VALIDA_DESTINO_CAMARA")) == 1 &&
        visao_.escolhaEnderecoVisivel())
        validaDestinoCamara();
}

void PosGravacao::validaDestinoCamara()
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    const QVariant endereco = nucleo_.estado.vEndereco;
    const QDateTime dia = data().startOfDay();
    const QString& banda = nucleo_.estado.vBanda;

    reabre(dados.Q_ValidaCamaraLiberada,
           {{QStringLiteral("DATA_ABATE"), dia}, {QStringLiteral("id_endereco_almoxarifado"), endereco}});
    // A chamber not released only shows a message; the check goes on.
    if (!dados.Q_ValidaCamaraLiberada.isEmpty())
        nucleo_.ExibeMensagem(QStringLiteral("Atenção! Câmara não esta liberada no Sistema"), 0);

    reabre(dados.Q_BuscaMenorPrioridadeCamara,
           {{QStringLiteral("DATA_ABATE"), dia},
            {QStringLiteral("id_endereco_almoxarifado"), endereco},
            {QStringLiteral("id_registro_abate"),
             dados.cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE"))}});
    reabre(dados.Q_ProcedenciaRebaixada, {{QStringLiteral("data_abate"), dia},
                                          {QStringLiteral("id_endereco_almoxarifado"), endereco},
                                          {QStringLiteral("banda"), banda}});
    const QString colunaDestino = banda == QStringLiteral("B") ? QStringLiteral("PROCEDENCIA_CLASSFINAL_B")
                                                               : QStringLiteral("PROCEDENCIA_CLASSFINAL");
    reabre(dados.Q_DestinoOrigem,
           {{QStringLiteral("id_destino_abate"), dados.cds_Registro.value(colunaDestino)}});

    const Destino origem = destinoDe(dados.Q_DestinoOrigem);
    const Destino rebaixada = destinoDe(dados.Q_ProcedenciaRebaixada);
    const Destino menorCamara = destinoDe(dados.Q_BuscaMenorPrioridadeCamara);
    // The product's destination is the downgraded one when it has a priority, else the origin; the
    // chamber's is its lowest-priority destination, else the origin.
    const Destino produto = rebaixada.prioridade != 0 ? rebaixada : origem;
    const Destino camara = menorCamara.prioridade != 0 ? menorCamara : origem;
    const double registrosCamara =
        dados.Q_BuscaMenorPrioridadeCamara.isEmpty()
            ? 0
            : dados.Q_BuscaMenorPrioridadeCamara.value(QStringLiteral("QTDE_REGISTRO_CAMARA")).toDouble();
    // With one record or none in the chamber nothing is compared.
    if (registrosCamara <= 1)
        return;

    QString texto;
    double prioridade = 0;
    QString sigla;
    // Origin 3, no downgrade and chamber 2 give product 3 and chamber 2; 2 < 3 asks to disqualify
    // the whole chamber, with priority 3 and the chamber's abbreviation. Origin 1 with chamber 2
    // takes the second branch, with priority 2 and the origin's abbreviation. Equal priorities ask
    // nothing.
    if (camara.prioridade < produto.prioridade) {
        texto = QStringLiteral("Produto não atende requisitos do destino definido para esta câmara ( ") +
                camara.descricao + QStringLiteral("  ). ") + QLatin1Char('\r') +
                QStringLiteral("Todos os produtos endereçados nesta câmara serão desclassificados ( ") +
                produto.descricao + QStringLiteral(" ),") + QLatin1Char('\r') +
                QStringLiteral(" deseja continuar?");
        prioridade = produto.prioridade;
        sigla = camara.sigla;
    } else if (origem.prioridade < camara.prioridade) {
        texto = QStringLiteral("Produto habilitado para ") + origem.descricao +
                QStringLiteral(", não atende requisitos do destino para esta câmara ") + QLatin1Char('\r') +
                QStringLiteral("Este produto será desclassificado ( ") + produto.descricao +
                QStringLiteral(" ),  deseja continuar?");
        prioridade = camara.prioridade;
        sigla = origem.sigla;
    } else {
        return;
    }

    const auto atual = [](const db::CachedDataSet& lista, const QString& campo) {
        return lista.isActive() && !lista.isEmpty() ? lista.value(campo) : QVariant();
    };
    // The stored priority is one below the chosen one, so 3 reaches the reason dialog as 2. The
    // address comes from the address list's current row, not from vEndereco.
    PerguntaDestino pergunta{
        texto, prioridade - 1, sigla,
        ContextoMotivo{data(), atual(dados.cds_Endereco, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")),
                       dados.cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")), banda,
                       atual(dados.Q_BuscaMenorPrioridadeCamara, QStringLiteral("SIGLA")).toString()}};
    // The answer counts only for the chamber it was given for, and only while its reasons still apply.
    if (resposta && resposta->pergunta == pergunta &&
        MotivoDesclassificacao::grava(nucleo_.conexao(), resposta->motivos, pergunta.contexto) > 0) {
        // Reasons written after the apply are what segundaAplicacaoMuda reports beyond pending
        // changes.
        motivoGravado_ = true;
        return;
    }
    // No answer, an answer for another question, or reasons that wrote nothing leave the question
    // pending and withhold the commit.
    perguntaPendente = std::move(pergunta);
    vConfirmaTransacao = false;
}

bool PosGravacao::segundaAplicacaoMuda() const
{
    return nucleo_.dados.cds_Registro.changeCount() > 0 || motivoGravado_;
}

void PosGravacao::cds_RegistroAfterApply()
{
    if (nucleo_.estado.vErro)
        return; // the save is undone; its display, occurrences and lists stay as they were
    if (visao_.enderecoVisivel()) {
        nucleo_.AtualizaCamara(data());
        // The address list is moved to the saved address before the display shows its current row;
        // a null address or an inactive list leaves the row where it was.
        if (!nucleo_.estado.vEndereco.isNull() && nucleo_.dados.cds_Endereco.isActive())
            nucleo_.dados.cds_Endereco.locate(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                                              nucleo_.estado.vEndereco);
        visao_.exibeEndereco();
        nucleo_.AtualizaCamara(data());
        if (visao_.impressaoAutomaticaManual())
            visao_.focaCracha(false);
    }
    if (visao_.painelOcorrencias())
        gravaOcorrencias();
    AtualizaPaineisClassificados();
}

void PosGravacao::gravaOcorrencias()
{
    db::CachedDataSet& pendentes = nucleo_.dados.cds_OcorrenciaQualidade;
    if (!pendentes.isActive())
        return;
    const QVariant registro = nucleo_.dados.cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE"));
    const QString& banda = nucleo_.estado.vBanda;
    // The list stays as it is until the save commits: an undone save keeps what the operator noted.
    if (ocorrenciasGravadas_)
        return;
    // Set before inserting so a second apply in the same attempt writes nothing twice;
    // cds_RegistroAfterPost clears it for the next attempt.
    ocorrenciasGravadas_ = true;
    // Each pending row becomes one inserted row with a new sequence id; the list itself is not
    // emptied here.
    for (pendentes.first(); !pendentes.eof(); pendentes.next()) {
        const QVariant ocorrencia = pendentes.value(QStringLiteral("ID_OCORRENCIA_QUALIDADE"));
        const QString bandaLinha = pendentes.value(QStringLiteral("BANDA")).toString().trimmed();
        db::SqlStatement insercao(
            nucleo_.conexao(),
            QStringLiteral(
                "INSERT INTO MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA\n"
                "  (ID_REGISTRO_ABATE_OCORRENCIA, ID_REGISTRO_ABATE, ID_OCORRENCIA_QUALIDADE, BANDA)\n"
                "VALUES\n"
                "  (MIRVO_PEC.SQ_REGISTRO_ABATE_OCORRENCIA.NEXTVAL, :ID_REGISTRO_ABATE,\n"
                "   :ID_OCORRENCIA_QUALIDADE, :BANDA)"));
        insercao.setParameterType(QStringLiteral("ID_REGISTRO_ABATE"), db::FieldType::Float);
        insercao.setParameterType(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), db::FieldType::Float);
        insercao.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), registro);
        insercao.setParameter(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), ocorrencia);
        // A half-carcass record writes its own band; a whole one (AB) writes the row's band
        // trimmed, so a row noted "B " is written as "B".
        insercao.setParameter(QStringLiteral("BANDA"), banda != QStringLiteral("AB") ? banda : bandaLinha);
        insercao.execute();
    }
}

db::ReconcileAction PosGravacao::cds_RegistroReconcileError(const db::ReconcileError& erro)
{
    // Setting vErro makes the post handler withdraw the commit and the apply handler skip its
    // refresh.
    nucleo_.MensagemAutomatica(erro.message, 10);
    nucleo_.estado.vErro = true;
    return db::ReconcileAction::Skip;
}

void PosGravacao::AtualizaPaineisClassificados()
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    const bool lotes = nucleo_.parametros.resumoLotes();
    visao_.exibePainelLotes(lotes);
    dados.cds_Classificados.close();
    dados.cds_AClassificar.close();
    // The lot lists are always closed and reopened only when the lot summary is on, so they stay
    // closed otherwise.
    if (lotes) {
        dados.cds_AClassificar.open();
        dados.cds_Classificados.open();
    }
    // The last classification and the classified carcasses are reopened on every call.
    dados.Q_UltimaClassificacao.close();
    dados.Q_UltimaClassificacao.open();
    dados.CDS_CarcacasClassificadas.close();
    dados.CDS_CarcacasClassificadas.open();
}

} // namespace mirvo::station
