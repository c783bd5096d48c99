/*
 * Runs the station's start-up and refresh steps over the data module, parameters and state that
 * NucleoEstacao holds. Creation reads the workstation, company and device row in CarregaEstacao.
 * Showing resets the state and reads the server clock, then VerificaConfiguracao loads the day's
 * production line and the sequence type. CarregaParametros reuses the device part loaded earlier
 * and the sequence type held in estado. The list methods close, re-parameterise and reopen the
 * shared data sets. Every operator message passes through operadorForaDeTransacao.
 */
#include "station/core/NucleoEstacao.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/OperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "station/core/ClassificacaoFinalSql.h"

namespace mirvo::station {

// Members start in declaration order, so dados is built before operadorForaDeTransacao takes
// dados.DBXConnection; operador is bound to that seam, so every message and question here goes
// through it rather than straight to the host.
NucleoEstacao::NucleoEstacao(db::Connection& conexao, host::OperatorInteraction& operadorInteracao,
                             InteracaoEstacao& interacaoEstacao)
    : dados(conexao), operadorForaDeTransacao(operadorInteracao, dados.DBXConnection),
      operador(operadorForaDeTransacao), interacao(interacaoEstacao)
{
}

QString NucleoEstacao::RetornaEstacao()
{
    // The name is cached as local 8-bit bytes; an empty cache triggers a new host lookup, so an
    // empty host name is fetched again on every call.
    if (estado.estacaoTrabalho.isEmpty())
        estado.estacaoTrabalho = host::NomeEstacao().toLocal8Bit();
    return QString::fromLocal8Bit(estado.estacaoTrabalho);
}

void NucleoEstacao::CarregaEstacao()
{
    // Clearing the cache forces a fresh lookup of the workstation name.
    estado.estacaoTrabalho.clear();
    const QString estacao = RetornaEstacao();
    dados.v_DEFAULT_COMPANY = host::RetornaEmpresa(conexao());
    ParametrosEstacao::Fontes fontes;
    fontes.periferico = host::CarregaParametrosBalanca(conexao(), dados.v_DEFAULT_COMPANY.toInt(), estacao);
    // Parameters are rebuilt from the device row alone; CarregaParametros later adds the other
    // sources.
    parametros = ParametrosEstacao(std::move(fontes));
    dados.FVerificaTerminalDIF = parametros.terminalDIF();
}

void NucleoEstacao::CarregaParametros()
{
    dados.Q_Parametros.close();
    dados.Q_Parametros.setParameter(QStringLiteral("EMPRESA"), dados.v_DEFAULT_COMPANY.toString());
    dados.Q_Parametros.open();
    // Takes the device part from the current parametros and the sequence type from estado, so
    // CarregaEstacao and the step that sets vTipoSequenciaAbate must have run first.
    parametros = dados.LeParametros(parametros.periferico(), estado.vTipoSequenciaAbate,
                                    host::LeConfiguracao(conexao(), QStringLiteral("codigo_pais_empresa")));
}

QDateTime NucleoEstacao::IniciaExibicao()
{
    // Resets the band to "AB" and clears the collected reader code and the address, the state of a
    // new start.
    estado.vBanda = QStringLiteral("AB");
    dados.Q_TestaMetodo.close();
    dados.Q_TestaMetodo.open();
    estado.vCodigoBarraUSB.clear();
    estado.vEndereco = QVariant();
    return host::DataHoraServidor(conexao());
}

void NucleoEstacao::VerificaConfiguracao(const QDateTime& agora)
{
    dados.Q_LinhaProducao.close();
    // The company here is read fresh from the connection rather than taken from
    // dados.v_DEFAULT_COMPANY.
    dados.Q_LinhaProducao.setParameter(QStringLiteral("codigo_empresa"), host::RetornaEmpresa(conexao()));
    dados.Q_LinhaProducao.setParameter(QStringLiteral("data_abate"), agora);
    dados.Q_LinhaProducao.open();

    estado.vTipoSequenciaAbate = host::LeConfiguracao(conexao(), QStringLiteral("TIPO_SEQUENCIA_ABATE"));
    // A null sequence type stops start-up with an error that carries the operator's message.
    if (estado.vTipoSequenciaAbate.isNull())
        throw Error(QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas "
                                   "configurações globais do sistema"));
}

bool NucleoEstacao::AjustaPortasImpressora()
{
    db::CachedDataSet& portas = dados.cdsParametroBalanca;
    portas.close();
    portas.setParameter(QStringLiteral("ESTACAO"), RetornaEstacao());
    portas.setParameter(QStringLiteral("CODIGO_EMPRESA"), dados.v_DEFAULT_COMPANY);
    portas.open();
    // No row means the workstation is not registered: the message is shown and false is returned
    // without editing anything.
    if (portas.isEmpty()) {
        ExibeMensagem(QStringLiteral("Estação de trabalho não cadastrada. ") + RetornaEstacao(), 0);
        return false;
    }
    if (portas.value(QStringLiteral("PORTA_IMPRESSORA_1")).isNull()) {
        // Asking goes through the seam, which raises an error if a transaction is open, so this
        // step must run outside one.
        const QString porta =
            operador.choosePrinterPort(QStringLiteral("Selecione a porta da Impressora                 "));
        portas.edit();
        portas.setValue(QStringLiteral("PORTA_IMPRESSORA_1"), porta);
        // The printer count is set to 1 only when it is null; an existing count is kept.
        if (portas.value(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO")).isNull())
            portas.setValue(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"), 1);
        portas.post(); // applied at once by its after-post
    }
    return true;
}

std::optional<PadroesClassificacao> NucleoEstacao::ParametrosUltimaClassificacao(const QDate& dataAbate)
{
    const bool porEmpresa = parametros.sequenciaPorEmpresa();
    {
        // Scoped so the badge statement is released before the defaults query runs.
        const sql::Declaracao declaracao = sql::UltimoCrachaClassificado(porEmpresa);
        db::SqlStatement ultimo(conexao(), declaracao.texto);
        sql::aplicaTiposParametros(ultimo, declaracao);
        ultimo.setParameter(QStringLiteral("DATA_ABATE"), dataAbate.startOfDay());
        ultimo.setParameter(QStringLiteral("classificado_dif"), parametros.classificadoDif());
        // The company parameter is bound only when the declaration is built per company, since
        // only then does its text use it.
        if (porEmpresa)
            ultimo.setParameter(QStringLiteral("CODIGO_EMPRESA"), dados.v_DEFAULT_COMPANY);
        ultimo.execute();
        // vCracha changes only when a row is found; otherwise it keeps its previous value.
        if (ultimo.next())
            estado.vCracha = ultimo.value(QStringLiteral("ULTIMO_CRACHA")).toString();
    }

    const sql::Declaracao declaracao = sql::PadroesUltimaClassificacao(porEmpresa);
    db::SqlStatement consulta(conexao(), declaracao.texto);
    sql::aplicaTiposParametros(consulta, declaracao);
    if (porEmpresa)
        consulta.setParameter(QStringLiteral("codigo_empresa"), dados.v_DEFAULT_COMPANY);
    consulta.execute();
    // Returning early leaves every lookup list as it was.
    if (!consulta.next())
        return std::nullopt; // the lists open with the first identification or chooser key
    PadroesClassificacao padroes{consulta.value(QStringLiteral("ID_ESPECIE")),
                                 consulta.value(QStringLiteral("ID_TIPIFICACAO")),
                                 consulta.value(QStringLiteral("ID_TIPIFICACAO_CARCACA")),
                                 consulta.value(QStringLiteral("ID_QUALIDADE")),
                                 consulta.value(QStringLiteral("ID_IDADE")),
                                 consulta.value(QStringLiteral("ID_LOTE_ABATE"))};
    consulta.close();

    // The species list opens for the last lot with gender confirmation off and sex "M", and ages
    // are then filtered by the remembered species.
    dados.cds_Especie.close();
    dados.cds_Especie.setParameter(QStringLiteral("id_lote_abate"), padroes.lote);
    dados.cds_Especie.setParameter(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 0);
    dados.cds_Especie.setParameter(QStringLiteral("SEXO"), QStringLiteral("M"));
    dados.cds_Especie.open();
    dados.cds_Qualidade.close();
    dados.cds_Qualidade.open();
    dados.cds_Tipificacao.close();
    dados.cds_Tipificacao.open();
    dados.cds_Idade.close();
    dados.cds_Idade.setParameter(QStringLiteral("ID_ESPECIE"), padroes.especie);
    dados.cds_Idade.open();
    dados.cds_TipificacaoCarcaca.close();
    dados.cds_TipificacaoCarcaca.open();
    return padroes;
}

void NucleoEstacao::AbreEnderecos(const QDate& dataAbate)
{
    dados.cds_Endereco.close();
    dados.cds_Endereco.setParameter(QStringLiteral("CODIGO_EMPRESA"), dados.v_DEFAULT_COMPANY);
    dados.cds_Endereco.setParameter(QStringLiteral("DATA_ABATE"), dataAbate.startOfDay());
    dados.cds_Endereco.open();
    dados.cds_Endereco.first();
}

void NucleoEstacao::AtualizaCamara(const QDate& dataAbate)
{
    db::CachedDataSet& camara = dados.CDS_Camara;
    camara.close();
    camara.setParameter(QStringLiteral("data_abate"), dataAbate.startOfDay());
    // A null address is bound when the address list is closed or empty, so the chamber panel then
    // opens for no address.
    camara.setParameter(QStringLiteral("id_endereco_almoxarifado"),
                        dados.cds_Endereco.isActive() && !dados.cds_Endereco.isEmpty()
                            ? dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))
                            : QVariant());
    camara.setParameter(QStringLiteral("utiliza_desclassificacao_banda"),
                        parametros.classificaBandas() ? 1 : 0);
    camara.open();
}

void NucleoEstacao::AbreEspeciesDoRegistro(bool reabre)
{
    db::CachedDataSet& especies = dados.cds_Especie;
    // Without an open record, the lot parameter keeps whatever was last set, for example by
    // ParametrosUltimaClassificacao.
    if (registroAberto()) {
        especies.setParameter(QStringLiteral("id_lote_abate"),
                              dados.cds_Registro.value(QStringLiteral("ID_LOTE_ABATE")));
        especies.setParameter(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"),
                              parametros.confirmaGenero() ? 1 : 0);
        especies.setParameter(QStringLiteral("SEXO"), dados.cds_Registro.value(QStringLiteral("SEXO")));
    } else {
        especies.setParameter(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 0);
        especies.setParameter(QStringLiteral("SEXO"), QStringLiteral("M"));
    }
    // With reabre false an open list is left as is, so the new parameters apply only at its next
    // open.
    if (reabre)
        especies.close();
    if (!especies.isActive())
        especies.open();
}

void NucleoEstacao::AbreIdadesDaEspecie()
{
    dados.cds_Idade.close();
    // With no species row, ID_ESPECIE keeps its previous value.
    if (dados.cds_Especie.isActive() && !dados.cds_Especie.isEmpty())
        dados.cds_Idade.setParameter(QStringLiteral("ID_ESPECIE"),
                                     dados.cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")));
    dados.cds_Idade.open();
}

void NucleoEstacao::AtualizaCarcacasClassificadas()
{
    db::CachedDataSet& lista = dados.CDS_CarcacasClassificadas;
    // Returns 0 for a closed or empty list, so the comparison below still has a value to compare.
    const auto sequencia = [&lista]() -> QVariant {
        if (!lista.isActive() || lista.isEmpty())
            return 0;
        return lista.value(QStringLiteral("SEQUENCIA_ABATE"));
    };
    const QVariant lembrada = sequencia();
    lista.close();
    lista.open();
    // For example, the operator is on sequence 57 and the reopened list starts on 60, so it
    // locates 57; when the reopened row is already 57, nothing moves.
    if (sequencia() != lembrada)
        lista.locate(QStringLiteral("SEQUENCIA_ABATE"), lembrada);
}

void NucleoEstacao::ExibeMensagem(const QString& texto, int tamanhoFonte)
{
    // Goes through the seam, so inside a transaction the message waits until
    // MostraMensagensAdiadas.
    operador.showStationMessage(texto, tamanhoFonte);
}

void NucleoEstacao::MensagemAutomatica(const QString& texto, int tamanhoFonte)
{
    operador.showAutoClosingMessage(texto, tamanhoFonte);
}

bool NucleoEstacao::registroAberto() const
{
    return dados.cds_Registro.isActive() && !dados.cds_Registro.isEmpty();
}

} // namespace mirvo::station
