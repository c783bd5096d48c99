/*
 * Builds the save-flow fixtures on a real plant database. One plant is built per engine, closed,
 * and kept as a template; each test gets its own copy, so its commits and rollbacks do not reach
 * other tests. SetUp wires a core, an identification and a save flow onto that copy, with the
 * fixture itself acting as the printing, report and reason collaborators. instalaPostagem hooks
 * the record's beforePost to mark the band as classified, or to refuse as the test asks. A second
 * station is built lazily on another connection to the same copy. TearDown releases the objects in
 * reverse dependency order.
 */
#include "FluxoGravacaoPlanta.h"

#include "database/DemoPlant.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"
#include "station/core/EnderecamentoEstacao.h"
#include "support/ReleaseHooks.h"

#include <map>

namespace mirvo::test::gravacao {

namespace {

// One plant per engine, its connection closed so it can be copied.
const ScratchDatabase& modelo(TestEngine engine)
{
    // The templates live for the whole run. The release hook is registered whenever the map is
    // empty, so after the hook clears it, the next build registers again.
    static std::map<TestEngine, std::unique_ptr<ScratchDatabase>> modelos;
    if (modelos.empty())
        onReleaseTestDatabases([] { modelos.clear(); });
    std::unique_ptr<ScratchDatabase>& banco = modelos[engine];
    if (!banco) {
        // The template uses the rule-plant options for this host's station name and the fixed
        // clock; only its database is kept.
        sql::PlantaPropria planta =
            sql::constroiPlanta(engine, sql::opcoesPlantaDeRegras(host::NomeEstacao()), nucleo::kRelogio);
        planta.conexao->close();
        planta.conexao.reset();
        banco = std::move(planta.banco);
    }
    return *banco;
}

} // namespace

station::ContextoIdentificacao VisaoTeste::contextoIdentificacao() const
{
    // Automatic printing is always on in this context. The address counts as shown only when the
    // flag is set and the text is non-empty: enderecoExibido true with endereco "" gives false.
    station::ContextoIdentificacao contexto;
    contexto.campoCrachaComFoco = comFoco;
    contexto.impressaoAutomatica = true;
    contexto.dataAbate = data;
    contexto.textoDataAbate = textoDataAbate();
    contexto.enderecoExibido = enderecoExibido && !endereco.isEmpty();
    return contexto;
}

void VisaoTeste::aplicaIdentificacao(const station::ResultadoIdentificacao& resultado)
{
    // The badge text changes only when the result carries one; the event name records whether the
    // result asked for a save.
    if (resultado.campoCracha)
        cracha = *resultado.campoCracha;
    eventos << (resultado.grava ? QStringLiteral("identificacao+grava") : QStringLiteral("identificacao"));
}

void VisaoTeste::reinicia()
{
    cracha.clear();
    eventos << QStringLiteral("reinicia");
}

void VisaoTeste::focaCracha(bool limpa)
{
    if (limpa)
        cracha.clear();
    eventos << (limpa ? QStringLiteral("focaCracha:limpa") : QStringLiteral("focaCracha"));
}

void VisaoTeste::exibePainelLotes(bool visivel)
{
    eventos << (visivel ? QStringLiteral("lotes:exibe") : QStringLiteral("lotes:esconde"));
}

void GravacaoTeste::SetUp()
{
    // The order matters: the station is loaded before the sequence type is read and the parameters
    // are loaded. The identification is built on the core, and the save flow is built on both.
    MIRVO_REQUIRE_ENGINE(GetParam());
    visao_ = VisaoTeste();
    operador_.clear();
    impressoes.clear();
    relatorios.clear();
    recusaPost.clear();
    erroPost.clear();
    enderecoPost.clear();
    destinoPost.clear();
    erroImpressao.clear();
    erroServico.clear();
    // A fresh copy of the engine's template, so each test starts from the same plant: 120
    // carcasses, none classified.
    banco_ = ScratchDatabase::copyOf(modelo(GetParam()));
    conexao_ = banco_->connect();
    conexao_->setFixedClock(nucleo::kRelogio);
    conexao_->setSessionCompany(1);
    nucleo_ = std::make_unique<station::NucleoEstacao>(*conexao_, operador_, interacao_);
    nucleo_->CarregaEstacao();
    nucleo_->estado.vTipoSequenciaAbate =
        host::LeConfiguracao(*conexao_, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
    nucleo_->CarregaParametros();
    // The lambda reads visao_.data on each call, so a test that changes the window's date changes
    // the date the core uses.
    nucleo_->dados.DataAbate = [this] { return visao_.data; };
    identificacao_ = std::make_unique<station::IdentificacaoCarcaca>(*nucleo_);
    // Empty rule functions make every address rule accept. The fixture is passed three times as
    // the print, report and reason collaborators.
    regrasEndereco = {};
    escolheMotivos = nullptr;
    impressora = nullptr;
    relatoriosAvisados = 0;
    gravacao_ = std::make_unique<station::GravacaoClassificacao>(
        *nucleo_, *identificacao_, visao_,
        station::ColaboradoresGravacao{regrasEndereco, *this, *this, *this});

    instalaPostagem(*nucleo_);
}

void GravacaoTeste::instalaPostagem(station::NucleoEstacao& nucleo)
{
    // The checks run in this order. A refusal applies only to the main station (the nucleo_
    // comparison): it shows the message and throws SilentAbort. Then erroPost throws for either
    // station. Otherwise the band's mark is written: band "B" sets CLASSIFICADO_BANDA_B = 1 and
    // DATA_CLASS_BANDA_B to the server time, and any other band sets CLASSIFICADO = 1.
    nucleo.dados.cds_Registro.beforePost = [this, &nucleo](db::CachedDataSet& registro) {
        if (!recusaPost.isEmpty() && &nucleo == nucleo_.get()) {
            nucleo.MensagemAutomatica(recusaPost, 12);
            throw SilentAbort();
        }
        if (!erroPost.isEmpty())
            throw Error(erroPost);
        const QString& banda = nucleo.estado.vBanda;
        registro.setValue(banda == QStringLiteral("B") ? QStringLiteral("CLASSIFICADO_BANDA_B")
                                                       : QStringLiteral("CLASSIFICADO"),
                          1);
        if (banda == QStringLiteral("B"))
            registro.setValue(QStringLiteral("DATA_CLASS_BANDA_B"), host::DataHoraServidor(nucleo.conexao()));
        // The address is locked through EnderecamentoEstacao before its id is written, so a second
        // station saving into it waits on that lock.
        if (!enderecoPost.isNull()) {
            station::EnderecamentoEstacao(nucleo).TravaEndereco(enderecoPost);
            registro.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), enderecoPost);
        }
        if (!destinoPost.isNull())
            registro.setValue(QStringLiteral("PROCEDENCIA_CLASSFINAL"), destinoPost);
    };
}

// The other station: its own connection, operator and window, labels and reports accepted as they come.
struct GravacaoTeste::OutraEstacao final : station::ImpressaoGravacao,
                                           station::RelatoriosGravacao,
                                           station::EscolhaMotivoGravacao
{
    // Members are destroyed in reverse order, so gravacao goes first and conexao last. Each object
    // here is constructed from the ones declared above it, so keep this order.
    std::unique_ptr<db::Connection> conexao;
    host::ScriptedOperatorInteraction operador;
    station::InteracaoEstacaoRoteirizada interacao;
    std::unique_ptr<station::NucleoEstacao> nucleo;
    std::unique_ptr<station::IdentificacaoCarcaca> identificacao;
    VisaoTeste visao;
    RegrasEnderecoTeste regras;
    std::unique_ptr<station::GravacaoClassificacao> gravacao;

    // The other station accepts every label, reports nothing, and answers every reason question
    // with nullopt, as an operator who gives up.
    bool ImprimeGravacao(const station::EtiquetaGravada&) override { return true; }
    int IncluiGravacao(const QString&, const QVariant&, const QVariant&) override { return 0; }
    void AvisaGravacao(int) override {}
    std::optional<station::MotivosEscolhidos> EscolheMotivos(const station::PerguntaDestino&) override
    {
        return std::nullopt;
    }
};

GravacaoTeste::GravacaoTeste() = default;
GravacaoTeste::~GravacaoTeste() = default;

station::DesfechoGravacao GravacaoTeste::gravaNaOutraEstacao(const QString& cracha,
                                                             std::chrono::milliseconds& tempo)
{
    // Built once per test, on banco_, the same plant copy the first station uses.
    if (!outra_) {
        outra_ = std::make_unique<OutraEstacao>();
        OutraEstacao& o = *outra_;
        o.conexao = banco_->connect();
        o.conexao->setFixedClock(nucleo::kRelogio);
        o.conexao->setSessionCompany(1);
        // A wait for the first station's locks ends with an error instead of hanging the test.
        o.conexao->execute(GetParam() == TestEngine::SQLite ? QStringLiteral("PRAGMA busy_timeout = 3000")
                                                            : QStringLiteral("SET lock_timeout = '3s'"));
        o.nucleo = std::make_unique<station::NucleoEstacao>(*o.conexao, o.operador, o.interacao);
        o.nucleo->CarregaEstacao();
        o.nucleo->estado.vTipoSequenciaAbate =
            host::LeConfiguracao(*o.conexao, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
        o.nucleo->CarregaParametros();
        // Capturing o by reference holds only while outra_ lives, which is until TearDown.
        o.nucleo->dados.DataAbate = [&o] { return o.visao.data; };
        o.identificacao = std::make_unique<station::IdentificacaoCarcaca>(*o.nucleo);
        o.gravacao = std::make_unique<station::GravacaoClassificacao>(
            *o.nucleo, *o.identificacao, o.visao, station::ColaboradoresGravacao{o.regras, o, o, o});
        // The same posting hook is installed, so erroPost, enderecoPost and destinoPost apply here
        // too; recusaPost does not, because this core is not nucleo_.
        instalaPostagem(*o.nucleo);
    }
    outra_->visao.cracha = cracha;
    outra_->visao.comFoco = true;
    // Only Grava is timed, on the steady clock, so a test can tell whether the save waited on the
    // first station's locks.
    const auto inicio = std::chrono::steady_clock::now();
    const station::DesfechoGravacao desfecho = outra_->gravacao->Grava();
    tempo = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
    // Any outcome other than Gravado adds a failure listing the operator's texts joined by '|',
    // and is still returned.
    if (desfecho != station::DesfechoGravacao::Gravado)
        ADD_FAILURE() << "the other station: "
                      << outra_->operador.texts().join(QLatin1Char('|')).toStdString();
    return desfecho;
}

bool GravacaoTeste::ImprimeGravacao(const station::EtiquetaGravada& etiqueta)
{
    // The print is recorded before erroImpressao can throw, so even a failing print leaves an
    // entry. It notes whether a transaction was open and how many messages had been shown.
    impressoes.push_back({etiqueta.cracha, etiqueta.banda, etiqueta.dataAbate, conexao_->inTransaction(),
                          operador_.shown().size()});
    if (!erroImpressao.isEmpty())
        throw Error(erroImpressao);
    // With no impressora set, every label counts as printed.
    return !impressora || impressora(etiqueta);
}

int GravacaoTeste::IncluiGravacao(const QString& banda, const QVariant& registro, const QVariant& lote)
{
    // Reports are accepted only inside the save's transaction, and only then can erroServico fail
    // them. Band "A", record 17 and lot 3 append "A:17:3", and the call returns 1.
    if (!conexao_->inTransaction())
        throw Error(QStringLiteral("relatórios fora da transação da gravação"));
    if (!erroServico.isEmpty())
        throw Error(erroServico);
    relatorios << banda + QLatin1Char(':') + registro.toString() + QLatin1Char(':') + lote.toString();
    return 1;
}

std::optional<station::MotivosEscolhidos>
GravacaoTeste::EscolheMotivos(const station::PerguntaDestino& pergunta)
{
    // The reason dialog must come with no transaction open; without a test function it answers
    // nullopt.
    if (conexao_->inTransaction())
        throw Error(QStringLiteral("diálogo de motivos com a transação aberta"));
    return escolheMotivos ? escolheMotivos(pergunta) : std::nullopt;
}

void GravacaoTeste::TearDown()
{
    // The other station goes first because it uses banco_. Then the flow, the identification and
    // the core are released before their connection is closed, and the database is dropped last.
    outra_.reset();
    gravacao_.reset();
    identificacao_.reset();
    nucleo_.reset();
    if (conexao_)
        conexao_->close();
    conexao_.reset();
    banco_.reset();
}

void GravacaoTeste::ajusta(const QString& sql)
{
    // After the SQL, the station and its parameters are read again so the core sees the changed
    // switch; executa does no reload.
    sql::executa(*conexao_, sql);
    nucleo_->CarregaEstacao();
    nucleo_->CarregaParametros();
}

void GravacaoTeste::executa(const QString& sql)
{
    sql::executa(*conexao_, sql);
}

QVariant GravacaoTeste::escalar(const QString& sql)
{
    return sql::escalar(*conexao_, sql);
}

QVariant GravacaoTeste::coluna(int sequencia, const QString& nome)
{
    return escalar(QStringLiteral("SELECT %1 FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND "
                                  "SEQUENCIA_ABATE = %2")
                       .arg(nome)
                       .arg(sequencia));
}

station::DesfechoGravacao GravacaoTeste::grava(const QString& cracha)
{
    visao_.cracha = cracha;
    visao_.comFoco = true;
    return gravacao_->Grava();
}

void GravacaoTeste::identifica(const QString& cracha)
{
    visao_.cracha = cracha;
    visao_.comFoco = false;
    // Only identification runs here: the badge field has no focus, and nothing is saved.
    identificacao_->ProcessaCrachaDigitado(cracha, visao_.contextoIdentificacao());
}

void GravacaoTeste::anotaOcorrencia(const QString& codigo, const QString& banda)
{
    // A pending occurrence row is appended and posted, with its id looked up from the catalogue by
    // code.
    db::CachedDataSet& pendentes = nucleo_->dados.cds_OcorrenciaQualidade;
    pendentes.append();
    pendentes.setValue(
        QStringLiteral("ID_OCORRENCIA_QUALIDADE"),
        escalar(QStringLiteral("SELECT ID_OCORRENCIA_QUALIDADE FROM MIRVO_PEC.OCORRENCIA_QUALIDADE "
                               "WHERE CODIGO = '") +
                codigo + QLatin1Char('\'')));
    pendentes.setValue(QStringLiteral("BANDA"), banda);
    pendentes.setValue(QStringLiteral("CODIGO"), codigo);
    pendentes.post();
}

void GravacaoTeste::recusaEscrita(const QString& tabela, const QString& operacao, const QString& mensagem)
{
    // On SQLite a single trigger aborts the write with the message. PostgreSQL needs a trigger
    // function first, then a row-level trigger calling it. The names are fixed, so this works once
    // per test.
    if (GetParam() == TestEngine::SQLite) {
        conexao_->execute(
            QStringLiteral(
                "CREATE TRIGGER TG_TESTE_RECUSA BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                .arg(operacao, tabela, mensagem));
        return;
    }
    conexao_->execute(
        QStringLiteral("CREATE FUNCTION mirvo_pec.tg_teste_recusa() RETURNS trigger LANGUAGE plpgsql "
                       "AS $f$ BEGIN RAISE EXCEPTION '%1'; END $f$")
            .arg(mensagem));
    conexao_->execute(
        QStringLiteral("CREATE TRIGGER tg_teste_recusa BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION "
                       "mirvo_pec.tg_teste_recusa()")
            .arg(operacao, tabela));
}

void DestinoCamaraTeste::SetUp()
{
    // When the base SetUp skipped the engine, nothing else is set up.
    GravacaoTeste::SetUp();
    if (IsSkipped())
        return;
    // The destination switch goes through ajusta so the core's parameters pick it up.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET VALIDA_DESTINO_CAMARA = 1"));
    executa(QStringLiteral("UPDATE MIRVO_PEC.MOTIVO_DESCLASSIFICACAO SET VISIB_ENDERECAMENTO = 1"));
    // The lowest address id becomes the core's address and the one the posting hook writes and
    // locks, and the window shows the address chooser.
    endereco =
        escalar(QStringLiteral("SELECT MIN(ID_ENDERECO_ALMOXARIFADO) FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO"));
    nucleo().estado.vEndereco = endereco;
    enderecoPost = endereco;
    visao().escolhaEndereco = true;
}

void DestinoCamaraTeste::armazenado(int sequencia, int destino)
{
    // Another record is marked classified at the same address with the given destination.
    executa(
        QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_ENDERECO_ALMOXARIFADO = %1, "
                       "PROCEDENCIA_CLASSFINAL = %2 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %3")
            .arg(endereco.toString())
            .arg(destino)
            .arg(sequencia));
}

void DestinoCamaraTeste::camaraNaoLiberada()
{
    // The chamber's opening history is replaced by one row for yesterday, with LIBERADA = 0.
    const QVariant camara = escalar(
        QStringLiteral(
            "SELECT ID_CAMARA FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO WHERE ID_ENDERECO_ALMOXARIFADO = ") +
        endereco.toString());
    executa(QStringLiteral("DELETE FROM MIRVO_PEC.HISTORICO_ABERTURA_CAMARA WHERE ID_CAMARA = ") +
            camara.toString());
    db::SqlStatement abertura(conexao(),
                              QStringLiteral("INSERT INTO MIRVO_PEC.HISTORICO_ABERTURA_CAMARA "
                                             "(ID_HISTORICO_ABERTURA_CAMARA, ID_CAMARA, DATA_ABATE, "
                                             "LIBERADA) VALUES (9999, :CAMARA, :DATA, 0)"));
    abertura.setParameter(QStringLiteral("CAMARA"), camara);
    abertura.setParameter(QStringLiteral("DATA"), nucleo::hoje().addDays(-1).startOfDay());
    abertura.execute();
}

} // namespace mirvo::test::gravacao
