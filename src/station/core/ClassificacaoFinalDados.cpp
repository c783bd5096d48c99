/*
 * Wires the classification window's datasets onto one connection, giving each its SQL and
 * parameter types from the sql declarations and hooking open, scroll and post handlers that link
 * them. Opening the record marks its key and read-only fields and empties the in-memory occurrence
 * list. Opening the species places it on the record's species, after which each species scroll
 * reloads the ages. Scrolling the address reloads the chambers for the slaughter date, and the day
 * lists bind company and date before each open. Parameters are read from the open Q_Parametros
 * row, and each choice list's open is reported through aoAbrirLista.
 */
#include "station/core/ClassificacaoFinalDados.h"

#include "database/Connection.h"
#include "station/core/ClassificacaoFinalSql.h"

#include <QDateTime>

namespace mirvo::station {

namespace {

using db::CachedDataSet;
using db::FieldDef;
using db::FieldType;

// The text is set first, then the parameter types come from the same declaration. cds_Registro
// alone gets its text later, in PreparaConsultaRegistro.
void declara(CachedDataSet& dataSet, const sql::Declaracao& declaracao)
{
    dataSet.setSql(declaracao.texto);
    sql::aplicaTiposParametros(dataSet, declaracao);
}

std::vector<FieldDef> camposOcorrenciaQualidade()
{
    // The occurrence list is an in-memory dataset: a numeric id, a band of up to 2 characters and
    // a code of up to 30.
    FieldDef id{QStringLiteral("ID_OCORRENCIA_QUALIDADE"), FieldType::Float};
    FieldDef banda{QStringLiteral("BANDA"), FieldType::String, 2, true};
    FieldDef codigo{QStringLiteral("CODIGO"), FieldType::String, 30, true};
    return {id, banda, codigo};
}

// Fields of the record that belong to the lot, the destinations or the species, or that the station only
// reads: never written back to the record.
const QStringList& camposSomenteLeitura()
{
    // The list is built once and returned by reference; Q_RegistroAfterOpen copies it before
    // appending.
    static const QStringList campos{
        QStringLiteral("ID_LOTE_ABATE"),
        QStringLiteral("NUMERO_LOTE"),
        QStringLiteral("SEQUENCIA"),
        QStringLiteral("SEQUENCIA_ABATE"),
        QStringLiteral("DATA_ABATE"),
        QStringLiteral("CRACHA"),
        QStringLiteral("ID_DESTINO_ABATE"),
        QStringLiteral("EXIGENCIA_CRONOLOGIA"),
        QStringLiteral("MES_MININO_CRONOLOGIA"),
        QStringLiteral("MES_MAXIMO_CRONOLOGIA"),
        QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA"),
        QStringLiteral("DESCRICAO_ESPECIE"),
    };
    return campos;
}

// The slaughter date without the time of day; no date yet binds as null.
QVariant semHora(const std::function<QDate()>& dataAbate)
{
    // A missing function or an invalid date binds null. A valid date binds as midnight of that
    // day.
    const QDate data = dataAbate ? dataAbate() : QDate();
    return data.isValid() ? QVariant(QDateTime(data, QTime(0, 0))) : QVariant();
}

} // namespace

TClassificacaoFinalDados::TClassificacaoFinalDados(db::Connection& connection)
    : DBXConnection(connection), cds_Registro(connection), cds_Especie(connection),
      cds_Tipificacao(connection), cds_TipificacaoCarcaca(connection), cds_Qualidade(connection),
      cds_Idade(connection), cds_Endereco(connection), CDS_Camara(connection), cds_Ocorrencia(connection),
      cds_OcorrenciaQualidade(camposOcorrenciaQualidade()), Q_Parametros(connection),
      cdsParametroBalanca(connection), cds_Classificados(connection), cds_AClassificar(connection),
      Q_UltimaClassificacao(connection), CDS_CarcacasClassificadas(connection),
      Q_UltimaCaracaPesada(connection), Q_LinhaProducao(connection), Q_Funcionario(connection),
      Q_BuscaNomenclaturaAbate(connection), Q_BuscaDIA(connection), Q_MotivoDesclassifica(connection),
      Q_HistoricoAnomalia(connection), Q_ValidaIdadeGenero(connection),
      Q_BuscaMenorPrioridadeCamara(connection), Q_ProcedenciaRebaixada(connection),
      Q_DestinoOrigem(connection), Q_ValidaCamaraLiberada(connection), Q_TestaMetodo(connection),
      Q_EnviaClassificacaoAbate(connection), Q_EnviaPesoResgate(connection), Q_Grf(connection),
      Q_Campos(connection), Q_SQL(connection)
{
    // The record: its text comes with each identification (PreparaConsultaRegistro).
    cds_Registro.setTableName(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE"));
    // Updates of the record locate the row by its key only.
    cds_Registro.setUpdateMode(CachedDataSet::UpdateMode::WhereKeyOnly);
    // Flags are set first, then the occurrence list is reset, on every open of the record.
    cds_Registro.afterOpen = [this](CachedDataSet&) {
        Q_RegistroAfterOpen();
        cds_RegistroAfterOpen();
    };

    declara(cds_Especie, sql::Q_Especie());
    cds_Especie.beforeOpen = [this](CachedDataSet&) { cds_EspecieBeforeOpen(); };
    cds_Especie.afterOpen = [this](CachedDataSet&) { cds_EspecieAfterOpen(); };
    cds_Especie.afterScroll = [this](CachedDataSet&) { cds_EspecieAfterScroll(); };

    declara(cds_Tipificacao, sql::Q_Tipificacao());
    declara(cds_TipificacaoCarcaca, sql::Q_TipiicacaoCarcaca());
    declara(cds_Qualidade, sql::Q_Qualidade());
    declara(cds_Idade, sql::Q_Idade());
    declara(cds_Endereco, sql::Q_Endereco());
    // All five choice lists report their opening through ApontaEscolha; cds_Endereco also gets a
    // scroll handler below.
    for (CachedDataSet* lista :
         {&cds_Tipificacao, &cds_TipificacaoCarcaca, &cds_Qualidade, &cds_Idade, &cds_Endereco})
        lista->afterOpen = [this](CachedDataSet& aberta) { ApontaEscolha(aberta); };

    declara(CDS_Camara, sql::Q_Camara());
    cds_Endereco.afterScroll = [this](CachedDataSet&) { cds_EnderecoAfterScroll(); };
    declara(cds_Ocorrencia, sql::Q_Ocorrencia());
    // Opened at construction, so the occurrence list exists before the first record arrives.
    cds_OcorrenciaQualidade.open();

    declara(Q_Parametros, sql::Q_Parametros());
    declara(cdsParametroBalanca, sql::qryParametroBalanca());
    cdsParametroBalanca.setTableName(QStringLiteral("MIRVO_PCP.PARAMETRO_BALANCA"));
    // WhereAll compares the fields left in the where clause; qryParametroBalancaAfterOpen decides
    // which fields those are.
    cdsParametroBalanca.setUpdateMode(CachedDataSet::UpdateMode::WhereAll);
    cdsParametroBalanca.afterOpen = [this](CachedDataSet&) { qryParametroBalancaAfterOpen(); };
    // Each post is applied at once, so a change reaches the table without a separate apply.
    cdsParametroBalanca.afterPost = [this](CachedDataSet&) { cdsParametroBalancaAfterPost(); };

    declara(cds_Classificados, sql::Q_Classificados());
    cds_Classificados.beforeOpen = [this](CachedDataSet&) { cds_ClassificadosBeforeOpen(); };
    declara(cds_AClassificar, sql::Q_AClassificar());
    cds_AClassificar.beforeOpen = [this](CachedDataSet&) { cds_AClassificarBeforeOpen(); };
    declara(Q_UltimaClassificacao, sql::Q_UltimaClassificacao());
    Q_UltimaClassificacao.beforeOpen = [this](CachedDataSet&) { Q_UltimaClassificacaoBeforeOpen(); };
    declara(CDS_CarcacasClassificadas, sql::Q_CarcacasClassificadas());
    CDS_CarcacasClassificadas.beforeOpen = [this](CachedDataSet&) { CDS_CarcacasClassificadasBeforeOpen(); };
    declara(Q_UltimaCaracaPesada, sql::Q_UltimaCaracaPesada());
    declara(Q_LinhaProducao, sql::Q_LinhaProducao());

    declara(Q_Funcionario, sql::Q_Funcionario());
    declara(Q_BuscaNomenclaturaAbate, sql::Q_BuscaNomenclaturaAbate());
    declara(Q_BuscaDIA, sql::Q_BuscaDIA());
    declara(Q_MotivoDesclassifica, sql::Q_MotivoDesclassifica());
    declara(Q_HistoricoAnomalia, sql::Q_HistoricoAnomalia());
    declara(Q_ValidaIdadeGenero, sql::Q_ValidaIdadeGenero());
    declara(Q_BuscaMenorPrioridadeCamara, sql::Q_BuscaMenorPrioridadeCamara());
    declara(Q_ProcedenciaRebaixada, sql::Q_ProcedenciaRebaixada());
    declara(Q_DestinoOrigem, sql::Q_DestinoOrigem());
    declara(Q_ValidaCamaraLiberada, sql::Q_ValidaCamaraLiberada());
    declara(Q_TestaMetodo, sql::Q_TestaMetodo());
    declara(Q_EnviaClassificacaoAbate, sql::Q_EnviaClassificacaoAbate());
    declara(Q_EnviaPesoResgate, sql::Q_EnviaPesoResgate());
    declara(Q_Grf, sql::Q_Grf());
    declara(Q_Campos, sql::Q_Campos());
}

TClassificacaoFinalDados::~TClassificacaoFinalDados() = default;

void TClassificacaoFinalDados::PreparaConsultaRegistro()
{
    declara(cds_Registro, sql::Q_Registro());
}

QVariant TClassificacaoFinalDados::Parametro(const QString& coluna) const
{
    // Without an open, non-empty parameter row the result is a null QVariant. ParametroInteiro
    // then gives 0 and ParametroTexto an empty string.
    if (!Q_Parametros.isActive() || Q_Parametros.isEmpty())
        return {};
    return Q_Parametros.value(coluna);
}

int TClassificacaoFinalDados::ParametroInteiro(const QString& coluna) const
{
    return Parametro(coluna).toInt();
}

QString TClassificacaoFinalDados::ParametroTexto(const QString& coluna) const
{
    const QVariant valor = Parametro(coluna);
    return valor.isNull() ? QString() : valor.toString();
}

void TClassificacaoFinalDados::Q_RegistroAfterOpen()
{
    // ID_REGISTRO_ABATE is the key that WhereKeyOnly updates use.
    db::SetFlagKey(cds_Registro, {QStringLiteral("ID_REGISTRO_ABATE")});
    QStringList somenteLeitura = camposSomenteLeitura();
    // The age is written back only where the station informs it.
    if (ParametroInteiro(QStringLiteral("INFORMAR_IDADE_CLASSIF_FINAL")) != 1)
        somenteLeitura << QStringLiteral("ID_IDADE");
    // An empty flag set leaves these fields out of the statements the update builds.
    db::SetFlagField(cds_Registro, somenteLeitura, db::ProviderFlags());
}

void TClassificacaoFinalDados::cds_RegistroAfterOpen()
{
    // Every record starts without occurrences.
    if (cds_OcorrenciaQualidade.isActive()) {
        // Emptying before closing keeps the previous record's occurrences from reappearing. A
        // closed list is simply opened.
        cds_OcorrenciaQualidade.emptyDataSet();
        cds_OcorrenciaQualidade.close();
    }
    cds_OcorrenciaQualidade.open();
}

void TClassificacaoFinalDados::cds_EspecieBeforeOpen()
{
    // Scrolls caused by the open itself must not reload the ages until the species is placed.
    vAtualizarScroll = false;
}

void TClassificacaoFinalDados::cds_EspecieAfterOpen()
{
    // The list moves to the record's species only with a record loaded and both parameters at 1;
    // otherwise it stays where the open left it.
    if (cds_Registro.isActive() && !cds_Registro.isEmpty() &&
        ParametroInteiro(QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO")) == 1 &&
        ParametroInteiro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL")) == 1)
        cds_Especie.locate(QStringLiteral("ID_ESPECIE_GADO"),
                           cds_Registro.value(QStringLiteral("ID_ESPECIE")));
    ApontaEscolha(cds_Especie);
    // From here on (the open's own scroll included) the age ranges follow the chosen species.
    vAtualizarScroll = true;
}

void TClassificacaoFinalDados::cds_EspecieAfterScroll()
{
    if (!vAtualizarScroll)
        return;
    // The list is closed, given the new species, then reopened, so the ages match the current
    // species.
    cds_Idade.close();
    cds_Idade.setParameter(QStringLiteral("ID_ESPECIE"),
                           cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")));
    cds_Idade.open();
}

void TClassificacaoFinalDados::cds_EnderecoAfterScroll()
{
    // The chamber panel follows the address chosen.
    if (!DataAbate)
        return;
    CDS_Camara.close();
    CDS_Camara.setParameter(QStringLiteral("data_abate"), DataAbate().startOfDay());
    CDS_Camara.setParameter(
        QStringLiteral("id_endereco_almoxarifado"),
        cds_Endereco.isEmpty() ? QVariant() : cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
    CDS_Camara.setParameter(QStringLiteral("utiliza_desclassificacao_banda"),
                            ParametroInteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")) == 1 ? 1 : 0);
    CDS_Camara.open();
}

void TClassificacaoFinalDados::qryParametroBalancaAfterOpen()
{
    // PORTA_IMPRESSORA_2 keeps the default flags: written and compared with the value read, so a change
    // made meanwhile at another station is not overwritten.
    db::SetFlagField(cdsParametroBalanca, {QStringLiteral("ID_PARAMETRO_BALANCA")},
                     db::ProviderFlags(db::pfInUpdate | db::pfInWhere | db::pfInKey));
    // These two fields are written but not compared with the value read.
    db::SetFlagField(cdsParametroBalanca,
                     {QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("QTDE_IMPRESSORAS_ESTACAO")},
                     db::ProviderFlags(db::pfInUpdate));
}

void TClassificacaoFinalDados::cdsParametroBalancaAfterPost()
{
    cdsParametroBalanca.applyUpdates(-1);
}

void TClassificacaoFinalDados::cds_ClassificadosBeforeOpen()
{
    // The company and the date without time are bound before every open, so each reopen follows
    // the current slaughter date.
    cds_Classificados.setParameter(QStringLiteral("pCodigoEmpresa"), v_DEFAULT_COMPANY);
    cds_Classificados.setParameter(QStringLiteral("pDataAbate"), semHora(DataAbate));
}

void TClassificacaoFinalDados::cds_AClassificarBeforeOpen()
{
    cds_AClassificar.setParameter(QStringLiteral("pCodigoEmpresa"), v_DEFAULT_COMPANY);
    cds_AClassificar.setParameter(QStringLiteral("pDataAbate"), semHora(DataAbate));
}

void TClassificacaoFinalDados::Q_UltimaClassificacaoBeforeOpen()
{
    Q_UltimaClassificacao.setParameter(QStringLiteral("codigo_empresa"), v_DEFAULT_COMPANY);
    Q_UltimaClassificacao.setParameter(QStringLiteral("data_abate"), semHora(DataAbate));
    // The DIF terminal flag binds as 1 or 0.
    Q_UltimaClassificacao.setParameter(QStringLiteral("classificado_dif"), FVerificaTerminalDIF ? 1 : 0);
}

void TClassificacaoFinalDados::CDS_CarcacasClassificadasBeforeOpen()
{
    CDS_CarcacasClassificadas.setParameter(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY);
    CDS_CarcacasClassificadas.setParameter(QStringLiteral("DATA_ABATE"), semHora(DataAbate));
    CDS_CarcacasClassificadas.setParameter(QStringLiteral("CLASSIFICADO_DIF"), FVerificaTerminalDIF ? 1 : 0);
}

ParametrosEstacao TClassificacaoFinalDados::LeParametros(const host::TParametrizacaoPeriferico& periferico,
                                                         const QVariant& tipoSequenciaAbate,
                                                         const QVariant& codigoPaisEmpresa) const
{
    ParametrosEstacao::Fontes fontes;
    // Every field of the parameter row is copied by name. The map stays empty when no row is open.
    if (Q_Parametros.isActive() && !Q_Parametros.isEmpty())
        for (const db::FieldDef& campo : Q_Parametros.fieldDefs())
            fontes.parametros.insert(campo.name, Q_Parametros.value(campo.name));
    // The storage-plan value is left at its default when no production line is open.
    if (Q_LinhaProducao.isActive() && !Q_LinhaProducao.isEmpty())
        fontes.planoArmazenagem = Q_LinhaProducao.value(QStringLiteral("UTILIZA_PLANO_ARMAZENAGEM"));
    fontes.tipoSequenciaAbate = tipoSequenciaAbate;
    fontes.codigoPaisEmpresa = codigoPaisEmpresa;
    fontes.periferico = periferico;
    return ParametrosEstacao(std::move(fontes));
}

void TClassificacaoFinalDados::ApontaEscolha(db::CachedDataSet& lista)
{
    // With no handler set, opening a list reports nothing.
    if (aoAbrirLista)
        aoAbrirLista(lista);
}

} // namespace mirvo::station
