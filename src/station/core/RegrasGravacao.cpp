/*
 * Runs the classification checks and writes that happen when the slaughter record is posted.
 * instala hooks cds_RegistroBeforePost onto the record's before-post event. That handler locks the
 * record row and refuses a band already classified, then turns the operator's chosen descriptions
 * into ids. It then checks and locks the storage address, applies the age, gender and chronology
 * rules, links the weighing, writes the band's columns and checks the chamber's remaining
 * capacity. Refusals throw SilentAbort to stop the post, and the window is reached only through
 * VisaoRegrasGravacao, whose windowless form answers from the station parameters.
 */
#include "station/core/RegrasGravacao.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"
#include "station/core/ClassificacaoFinalSql.h"
#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

namespace {

// Disqualification motive of the age-against-document rule: used both to ask whether it
// disqualifies for the destination and as the motive written on the anomaly row.
const QString kIDIA = QStringLiteral("I#D.I.A.");

// An inactive or empty list gives an empty string, so an unselected list is looked up with an
// empty description.
QString descricao(const db::CachedDataSet& lista)
{
    if (!lista.isActive() || lista.isEmpty())
        return {};
    return lista.value(QStringLiteral("DESCRICAO")).toString();
}

// PesquisaCampo answers text; ids go on as numbers.
QVariant id(const QVariant& lido)
{
    // A null read stays null, so the choice stays null and the all-classifications check can
    // refuse it; otherwise text such as "42" becomes 42, and non-numeric text becomes 0.
    if (lido.isNull())
        return {};
    return lido.toString().toLongLong();
}

// Two nulls are equal, a null and a value differ, and two values compare as doubles, so the text
// "3" equals the integer 3.
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toDouble() == b.toDouble();
}

// Same guard as descricao: an inactive or empty list gives a null QVariant instead of a column of
// no row.
QVariant valorAtual(const db::CachedDataSet& lista, const QString& coluna)
{
    if (!lista.isActive() || lista.isEmpty())
        return {};
    return lista.value(coluna);
}

} // namespace

// Without a window, the age panel counts as shown exactly when the parameters ask for the age to
// be informed.
bool VisaoRegrasSemJanela::painelIdadeVisivel() const
{
    return nucleo_.parametros.informaIdade();
}

bool VisaoRegrasSemJanela::enderecoVisivel() const
{
    return nucleo_.parametros.usaEnderecamento();
}

// enderecamento_ and pesagem_ are built on the same NucleoEstacao, so they see the same record and
// station state as these rules.
RegrasGravacao::RegrasGravacao(NucleoEstacao& nucleo, VisaoRegrasGravacao& visao)
    : nucleo_(nucleo), visao_(visao), enderecamento_(nucleo), pesagem_(nucleo)
{
}

// The lambda captures this, so this object must outlive every post of cds_Registro that can still
// fire the event.
void RegrasGravacao::instala()
{
    nucleo_.dados.cds_Registro.beforePost = [this](db::CachedDataSet&) { cds_RegistroBeforePost(); };
}

// The order of steps matters. The lock and classified check come first, so a concurrent save is
// seen before any work. The address is locked before its capacity and mix checks. The columns are
// written only after every rule has passed. The weighing row is updated last.
void RegrasGravacao::cds_RegistroBeforePost()
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    // Another station may have saved this carcass since it was read here: it is not classified twice.
    if (bandaJaClassificada()) {
        nucleo_.MensagemAutomatica(QStringLiteral("Crachá inexistente ou Já foi Lido ! "), 0);
        throw SilentAbort();
    }
    // Besides the choices, this sets estado.vEndereco, which the address checks just below read.
    Escolhas escolhas = resolveEscolhas();

    const QVariant endereco = nucleo_.estado.vEndereco;
    // With UTILIZA_END_CLASS_FINAL equal to 1 the address is locked first, so both the capacity
    // check and the later mix check run under that lock.
    if (!endereco.isNull() && nucleo_.parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1) {
        enderecamento_.TravaEndereco(endereco);
        if (!enderecamento_.ValidaCapacidadeEndereco(endereco))
            throw SilentAbort();
    }
    // The product mix checked before the save may have changed since: checked again under the lock.
    if (!endereco.isNull() && !escolhas.especie.isNull() &&
        !enderecamento_.F_ValidaEndereco(endereco, escolhas.especie))
        throw SilentAbort();

    // With no species chosen, it comes from the record's species in the lot's list, or that list's
    // first row, and the age is reset to the species' first age.
    if (escolhas.especie.isNull())
        especieDoRegistro(escolhas);

    const bool idadeVisivel = visao_.painelIdadeVisivel();
    // Type, carcass type and quality are always required; the age only when its panel is shown,
    // and the address only when its field is shown. Example: a null age with the age panel hidden
    // passes.
    if (escolhas.tipificacao.isNull() || escolhas.tipificacaoCarcaca.isNull() ||
        escolhas.qualidade.isNull() || (idadeVisivel && escolhas.idade.isNull()) ||
        (visao_.enderecoVisivel() && nucleo_.estado.vEndereco.isNull())) {
        nucleo_.ExibeMensagem(QStringLiteral("Informe Todas as Classificações !"), 0);
        throw SilentAbort();
    }

    // outraIdade is true when the chosen age differs from the one saved on the record. The
    // document and chronology rules run only then, while the gender rule runs on every save.
    const bool outraIdade =
        idadeVisivel && !mesmoValor(escolhas.idade, registro.value(QStringLiteral("ID_IDADE")));
    // The document rule also needs a document on the record: ID_DIA must be nonzero.
    if (outraIdade && registro.value(QStringLiteral("ID_DIA")).toLongLong() != 0)
        regraIdadeDIA(escolhas);
    regraIdadeGenero(escolhas);
    if (outraIdade)
        regraCronologia(escolhas);

    // The weighing is linked before the columns are written. AtualizaPesagem runs only when the
    // record then holds a nonzero ID_CARCACA_PESAGEM.
    pesagem_.VinculaPesagem();
    gravaColunas(escolhas);
    // This can still refuse after the columns are set, by throwing SilentAbort.
    camaraCheia();
    if (registro.value(QStringLiteral("ID_CARCACA_PESAGEM")).toDouble() != 0)
        pesagem_.AtualizaPesagem();
}

// Reads the record's two classified flags through a row lock that the connection's dialect builds
// for alias R.
bool RegrasGravacao::bandaJaClassificada()
{
    db::Connection& conexao = nucleo_.conexao();
    db::SqlStatement trava(conexao);
    // Locked until the save ends: a save of the same record elsewhere waits and then reads it classified.
    sql::prepara(trava, sql::TravaRegistro(),
                 conexao.dialect().lockRows(QStringLiteral("R"), QStringLiteral("ID_REGISTRO_ABATE"), false));
    trava.setParameter(QStringLiteral("ID_REGISTRO_ABATE"),
                       nucleo_.dados.cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")));
    trava.execute();
    // No row returns false, so a missing record is not refused by this check.
    if (!trava.next())
        return false;
    // The same rule as the record query: the band being saved, both for the whole carcass.
    const QString& banda = nucleo_.estado.vBanda;
    const bool a = trava.value(QStringLiteral("CLASSIFICADO")).toInt() != 0;
    const bool b = trava.value(QStringLiteral("CLASSIFICADO_BANDA_B")).toInt() != 0;
    // Band A reads CLASSIFICADO and band B reads CLASSIFICADO_BANDA_B. Any other band value is
    // refused when either flag is set: for example, "AB" with only band B classified returns true.
    if (banda == QStringLiteral("A"))
        return a;
    if (banda == QStringLiteral("B"))
        return b;
    return a || b;
}

// Each choice is looked up by the current description of its list, and the text answer is turned
// into a number by id. Quality in automatic mode is instead looked up by the band's automatic
// classification id.
RegrasGravacao::Escolhas RegrasGravacao::resolveEscolhas()
{
    db::Connection& conexao = nucleo_.conexao();
    const TClassificacaoFinalDados& dados = nucleo_.dados;
    const auto pesquisa = [&conexao](const char* tabela, const char* coluna, const char* chave,
                                     const QVariant& valor, const QString& condicao = {}) {
        return id(host::PesquisaCampo(conexao, QLatin1String(tabela), QLatin1String(coluna),
                                      QLatin1String(chave), valor, condicao));
    };
    Escolhas escolhas;
    // In automatic quality mode 1, band A or AB reads ID_CLASSIFICACAO_AUTO and any other band
    // reads ID_CLASSIFICACAO_AUTO_B.
    if (nucleo_.parametros.modoQualidadeAutomatica() == 1) {
        const QString banda = nucleo_.estado.vBanda;
        const bool ladoA = banda == QStringLiteral("A") || banda == QStringLiteral("AB");
        const QVariant classificacao = dados.cds_Registro.value(
            ladoA ? QStringLiteral("ID_CLASSIFICACAO_AUTO") : QStringLiteral("ID_CLASSIFICACAO_AUTO_B"));
        escolhas.qualidade = pesquisa("MIRVO_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA",
                                      "ID_CLASSIFICACAO", classificacao);
    } else {
        escolhas.qualidade = pesquisa("MIRVO_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA", "DESCRICAO",
                                      descricao(dados.cds_Qualidade));
    }
    // Species and carcass type lookups are limited to rows with ATIVO = 1.
    escolhas.especie = pesquisa("MIRVO_PEC.ESPECIE_GADO", "ID_ESPECIE_GADO", "DESCRICAO",
                                descricao(dados.cds_Especie), QStringLiteral("ATIVO = 1"));
    escolhas.tipificacao = pesquisa("MIRVO_PEC.TIPIFICACAO_GADO", "ID_TIPIFICACAO_GADO", "DESCRICAO",
                                    descricao(dados.cds_Tipificacao));
    escolhas.tipificacaoCarcaca =
        pesquisa("MIRVO_PEC.TIPIFICACAO_CARCACA", "ID_TIPIFICACAO_CARCACA", "DESCRICAO",
                 descricao(dados.cds_TipificacaoCarcaca), QStringLiteral("ATIVO = 1"));
    // The address goes into station state rather than Escolhas, because the address checks,
    // gravaColunas and camaraCheia all read it from there.
    nucleo_.estado.vEndereco = pesquisa("MIRVO_MAT.ENDERECO_ALMOXARIFADO", "ID_ENDERECO_ALMOXARIFADO",
                                        "DESCRICAO", descricao(dados.cds_Endereco));
    escolhas.idade = pesquisa("MIRVO_PEC.IDADE", "ID_IDADE", "DESCRICAO", descricao(dados.cds_Idade));
    return escolhas;
}

// Reopens the species list with the record's lot, sex and the confirm-gender flag, then positions
// it on the record's species. The age list is then reopened for that species and its first row is
// taken. Both lists stay open on those rows, and regraIdadeGenero and regraIdadeDIA read them
// later.
void RegrasGravacao::especieDoRegistro(Escolhas& escolhas)
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    db::CachedDataSet& especies = dados.cds_Especie;
    especies.close();
    especies.setParameter(QStringLiteral("id_lote_abate"),
                          dados.cds_Registro.value(QStringLiteral("ID_LOTE_ABATE")));
    especies.setParameter(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"),
                          nucleo_.parametros.confirmaGenero() ? 1 : 0);
    especies.setParameter(QStringLiteral("SEXO"), dados.cds_Registro.value(QStringLiteral("SEXO")));
    especies.open();
    // When locate finds no match, the first row is used; an empty list leaves especie null.
    if (!especies.locate(QStringLiteral("ID_ESPECIE_GADO"),
                         dados.cds_Registro.value(QStringLiteral("ID_ESPECIE"))))
        especies.first();
    escolhas.especie = valorAtual(especies, QStringLiteral("ID_ESPECIE_GADO"));

    db::CachedDataSet& idades = dados.cds_Idade;
    idades.close();
    idades.setParameter(QStringLiteral("ID_ESPECIE"), escolhas.especie);
    idades.open();
    escolhas.idade = valorAtual(idades, QStringLiteral("ID_IDADE"));
}

// Returns true only when the destination's row for this motive has DESCLASSIFICA equal to 1. No
// row means the motive does not disqualify.
bool RegrasGravacao::motivoDesclassifica(const QString& motivo)
{
    db::CachedDataSet& consulta = nucleo_.dados.Q_MotivoDesclassifica;
    consulta.close();
    consulta.setParameter(QStringLiteral("ID_DESTINO_ABATE"),
                          nucleo_.dados.cds_Registro.value(QStringLiteral("ID_DESTINO_ABATE")));
    consulta.setParameter(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), motivo);
    consulta.open();
    const bool desclassifica =
        !consulta.isEmpty() && consulta.value(QStringLiteral("DESCLASSIFICA")).toInt() == 1;
    consulta.close();
    return desclassifica;
}

// Inserts an anomaly row for this record and band, with result NE at control point FIN, on the
// station's connection.
void RegrasGravacao::insereAnomalia(const QString& motivo)
{
    const sql::Declaracao declaracao = sql::Q_AuxiliarUpd();
    db::SqlStatement insere(nucleo_.conexao(), declaracao.texto);
    sql::aplicaTiposParametros(insere, declaracao);
    insere.setParameter(QStringLiteral("ID_REGISTRO_ABATE"),
                        nucleo_.dados.cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")));
    insere.setParameter(QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("NE"));
    insere.setParameter(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), motivo);
    insere.setParameter(QStringLiteral("PONTO_CONTROLE"), QStringLiteral("FIN"));
    insere.setParameter(QStringLiteral("BANDA"), nucleo_.estado.vBanda);
    insere.execute();
}

// Reached only when the age changed and the record has a document. If the document motive does not
// disqualify, the record's motive is cleared when it has no anomaly history. Otherwise the chosen
// age is checked against the document.
void RegrasGravacao::regraIdadeDIA(const Escolhas& escolhas)
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    db::CachedDataSet& registro = dados.cds_Registro;
    if (!motivoDesclassifica(kIDIA)) {
        db::CachedDataSet& historico = dados.Q_HistoricoAnomalia;
        historico.close();
        historico.setParameter(QStringLiteral("ID_REGISTRO_ABATE"),
                               registro.value(QStringLiteral("ID_REGISTRO_ABATE")));
        historico.open();
        if (historico.isEmpty())
            registro.setValue(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), QVariant());
        historico.close();
        return;
    }

    db::CachedDataSet& idades = dados.cds_Idade;
    // Positions the age list on the chosen age, so that MESES_INICIO and MESES_FIM below are that
    // age's bounds.
    idades.locate(QStringLiteral("ID_IDADE"), escolhas.idade);
    db::CachedDataSet& documento = dados.Q_BuscaDIA;
    documento.close();
    documento.setParameter(QStringLiteral("ID_DIA"), registro.value(QStringLiteral("ID_DIA")));
    documento.open();
    const QVariant idadeDocumento = valorAtual(documento, QStringLiteral("ID_IDADE"));
    const double meses = valorAtual(documento, QStringLiteral("IDADE_MESES")).toDouble();
    documento.close();

    bool fora = false;
    // With tolerance, the document's months must fall within the chosen age's range, widened by
    // TOLERANCIA_MES on both sides. Example: range 13 to 24 with tolerance 2 accepts 11 to 26, so
    // 26 months passes and 27 is outside.
    if (nucleo_.parametros.inteiro(QStringLiteral("UTILIZA_TOLERANCIA_DESCL_IDADE")) != 0) {
        const double tolerancia = nucleo_.parametros.valor(QStringLiteral("TOLERANCIA_MES")).toDouble();
        const double inicio = valorAtual(idades, QStringLiteral("MESES_INICIO")).toDouble() - tolerancia;
        const double fim = valorAtual(idades, QStringLiteral("MESES_FIM")).toDouble() + tolerancia;
        fora = meses < inicio || meses > fim;
    } else {
        // Without tolerance, the document's age id must equal the chosen age's id.
        fora = !mesmoValor(idadeDocumento, valorAtual(idades, QStringLiteral("ID_IDADE")));
    }
    if (fora)
        insereAnomalia(kIDIA);
}

// The pair of chosen age and current species row must have a row in Q_ValidaIdadeGenero. An empty
// result refuses the save.
void RegrasGravacao::regraIdadeGenero(const Escolhas& escolhas)
{
    TClassificacaoFinalDados& dados = nucleo_.dados;
    db::CachedDataSet& consulta = dados.Q_ValidaIdadeGenero;
    consulta.close();
    consulta.setParameter(QStringLiteral("ID_IDADE"), escolhas.idade);
    consulta.setParameter(QStringLiteral("ID_ESPECIE_GADO"),
                          valorAtual(dados.cds_Especie, QStringLiteral("ID_ESPECIE_GADO")));
    consulta.open();
    const bool permitida = !consulta.isEmpty();
    consulta.close();
    if (permitida)
        return;
    nucleo_.MensagemAutomatica(QStringLiteral("Idade não permitida para o Gênero Informado! "), 0);
    // cds_Registro is closed before the throw, so after this refusal the caller finds the record
    // closed.
    dados.cds_Registro.close();
    throw SilentAbort();
}

// Applies only when the chronology point is FIN, the record requires chronology and it carries a
// motive. The chosen age's MESES_FIM is outside when it is below the record's minimum or above its
// maximum. Example: minimum 12, maximum 24 and MESES_FIM 30 is outside.
void RegrasGravacao::regraCronologia(const Escolhas& escolhas)
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    const QString motivo = registro.value(QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA")).toString();
    if (nucleo_.parametros.valor(QStringLiteral("PONTO_DESCLASS_CRONOLOGIA")).toString() !=
            QStringLiteral("FIN") ||
        registro.value(QStringLiteral("EXIGENCIA_CRONOLOGIA")).toInt() != 1 || motivo.isEmpty())
        return;
    db::CachedDataSet& idades = nucleo_.dados.cds_Idade;
    idades.locate(QStringLiteral("ID_IDADE"), escolhas.idade);
    const double fim = valorAtual(idades, QStringLiteral("MESES_FIM")).toDouble();
    const bool fora = registro.value(QStringLiteral("MES_MININO_CRONOLOGIA")).toDouble() > fim ||
                      registro.value(QStringLiteral("MES_MAXIMO_CRONOLOGIA")).toDouble() < fim;
    // For a disqualifying motive, the record's history rows for that motive are deleted before the
    // new anomaly row is inserted.
    if (!fora || !motivoDesclassifica(motivo))
        return;
    const sql::Declaracao declaracao = sql::ExcluiHistoricoMotivo();
    db::SqlStatement exclui(nucleo_.conexao(), declaracao.texto);
    sql::aplicaTiposParametros(exclui, declaracao);
    exclui.setParameter(QStringLiteral("ID_REGISTRO_ABATE"),
                        registro.value(QStringLiteral("ID_REGISTRO_ABATE")));
    exclui.setParameter(QStringLiteral("MOTIVO"), motivo);
    exclui.execute();
    insereAnomalia(motivo);
}

// Species and carcass type are written whatever the band. Band B fills the _B columns with the
// server's user and time, and any other band fills the band A columns. ID_IDADE is overwritten
// only when an age was chosen.
void RegrasGravacao::gravaColunas(const Escolhas& escolhas)
{
    db::CachedDataSet& registro = nucleo_.dados.cds_Registro;
    EstadoEstacao& estado = nucleo_.estado;
    registro.setValue(QStringLiteral("ID_ESPECIE"), escolhas.especie);
    registro.setValue(QStringLiteral("ID_TIPIFICACAO_CARCACA"), escolhas.tipificacaoCarcaca);
    // With a storage plan the address is cleared. Neither address column then receives one, and
    // camaraCheia then sees no address, so it neither locks nor filters the chamber by address.
    if (nucleo_.parametros.usaPlanoArmazenagem())
        estado.vEndereco = QVariant();
    if (estado.vBanda == QStringLiteral("B")) {
        registro.setValue(QStringLiteral("CLASSIFICADO_BANDA_B"), 1);
        registro.setValue(QStringLiteral("USUARIO_CLASS_BANDA_B"), host::RetornaUsuario(nucleo_.conexao()));
        registro.setValue(QStringLiteral("DATA_CLASS_BANDA_B"), host::DataHoraServidor(nucleo_.conexao()));
        registro.setValue(QStringLiteral("ID_TIPIFICACAO_B"), escolhas.tipificacao);
        registro.setValue(QStringLiteral("ID_QUALIDADE_B"), escolhas.qualidade);
        registro.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), estado.vEndereco);
    } else {
        registro.setValue(QStringLiteral("CLASSIFICADO"), 1);
        registro.setValue(QStringLiteral("USUARIO_CLASSIFICACAO"), QString());
        registro.setValue(QStringLiteral("ID_TIPIFICACAO"), escolhas.tipificacao);
        registro.setValue(QStringLiteral("ID_QUALIDADE"), escolhas.qualidade);
        registro.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), estado.vEndereco);
    }
    registro.setValue(QStringLiteral("ULTIMO_PONTO_ATUALIZADO"), QStringLiteral("FIN"));
    registro.setValue(QStringLiteral("ULTIMA_BANDA_CLASSIFICADA"), estado.vBanda);
    if (!escolhas.idade.isNull())
        registro.setValue(QStringLiteral("ID_IDADE"), escolhas.idade);
}

// Reopens the chamber summary from midnight of the slaughter day, for the address and for whether
// bands are classified apart. camaraCheia reads its RESTANTE field.
void RegrasGravacao::reabreCamara(const QDate& dataAbate, const QVariant& endereco)
{
    db::CachedDataSet& camara = nucleo_.dados.CDS_Camara;
    camara.close();
    camara.setParameter(QStringLiteral("data_abate"), dataAbate.startOfDay());
    camara.setParameter(QStringLiteral("id_endereco_almoxarifado"), endereco);
    camara.setParameter(QStringLiteral("utiliza_desclassificacao_banda"),
                        nucleo_.parametros.classificaBandas() ? 1 : 0);
    camara.open();
}

// Checks only when the address field is shown. When no capacity is left, the message is shown and
// the day's addresses are reopened and positioned on the current one. The summary is reopened when
// that list has a current description, the address gets the focus, and the save is refused.
void RegrasGravacao::camaraCheia()
{
    if (!visao_.enderecoVisivel())
        return;
    // DataAbate is a callable that may be unset; an invalid date is used then.
    const QDate dataAbate = nucleo_.dados.DataAbate ? nucleo_.dados.DataAbate() : QDate();
    const QVariant endereco = nucleo_.estado.vEndereco;
    // The summary is read again under the chamber's lock, so a save that filled the last place meanwhile
    // is counted.
    if (!endereco.isNull())
        enderecamento_.TravaEndereco(endereco);
    reabreCamara(dataAbate, endereco);
    // A summary with no row reads null, which gives 0, so the chamber counts as full.
    if (valorAtual(nucleo_.dados.CDS_Camara, QStringLiteral("RESTANTE")).toDouble() > 0)
        return;

    nucleo_.ExibeMensagem(QStringLiteral("Capacidade da Câmara Esgotada! "), 18);
    nucleo_.AbreEnderecos(dataAbate);
    db::CachedDataSet& enderecos = nucleo_.dados.cds_Endereco;
    if (!endereco.isNull())
        enderecos.locate(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), endereco);
    if (!descricao(enderecos).isEmpty())
        reabreCamara(dataAbate, endereco);
    visao_.focaEndereco();
    throw SilentAbort();
}

} // namespace mirvo::station
