#include "FluxoGravacaoPlanta.h"

#include "database/DemoPlant.h"
#include "database/Errors.h"
#include "host/SharedRoutines.h"
#include "support/ReleaseHooks.h"

#include <map>

namespace mirvo::test::gravacao {

namespace {

// One plant per engine, its connection closed so it can be copied.
const ScratchDatabase& modelo(TestEngine engine)
{
    static std::map<TestEngine, std::unique_ptr<ScratchDatabase>> modelos;
    if (modelos.empty())
        onReleaseTestDatabases([] { modelos.clear(); });
    std::unique_ptr<ScratchDatabase>& banco = modelos[engine];
    if (!banco) {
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
    banco_ = ScratchDatabase::copyOf(modelo(GetParam()));
    conexao_ = banco_->connect();
    conexao_->setFixedClock(nucleo::kRelogio);
    conexao_->setSessionCompany(1);
    nucleo_ = std::make_unique<station::NucleoEstacao>(*conexao_, operador_, interacao_);
    nucleo_->CarregaEstacao();
    nucleo_->estado.vTipoSequenciaAbate =
        host::LeConfiguracao(*conexao_, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
    nucleo_->CarregaParametros();
    nucleo_->dados.DataAbate = [this] { return visao_.data; };
    identificacao_ = std::make_unique<station::IdentificacaoCarcaca>(*nucleo_);
    regrasEndereco = {};
    escolheMotivos = nullptr;
    impressora = nullptr;
    relatoriosAvisados = 0;
    gravacao_ = std::make_unique<station::GravacaoClassificacao>(
        *nucleo_, *identificacao_, visao_,
        station::ColaboradoresGravacao{regrasEndereco, *this, *this, *this});

    nucleo_->dados.cds_Registro.beforePost = [this](db::CachedDataSet& registro) {
        if (!recusaPost.isEmpty()) {
            nucleo_->MensagemAutomatica(recusaPost, 12);
            throw SilentAbort();
        }
        if (!erroPost.isEmpty())
            throw Error(erroPost);
        registro.setValue(nucleo_->estado.vBanda == QStringLiteral("B")
                              ? QStringLiteral("CLASSIFICADO_BANDA_B")
                              : QStringLiteral("CLASSIFICADO"),
                          1);
        if (nucleo_->estado.vBanda == QStringLiteral("B"))
            registro.setValue(QStringLiteral("DATA_CLASS_BANDA_B"), host::DataHoraServidor(*conexao_));
        if (!enderecoPost.isNull())
            registro.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), enderecoPost);
        if (!destinoPost.isNull())
            registro.setValue(QStringLiteral("PROCEDENCIA_CLASSFINAL"), destinoPost);
    };
}

bool GravacaoTeste::ImprimeGravacao(const station::EtiquetaGravada& etiqueta)
{
    impressoes.push_back({etiqueta.cracha, etiqueta.banda, etiqueta.dataAbate, conexao_->inTransaction(),
                          operador_.shown().size()});
    if (!erroImpressao.isEmpty())
        throw Error(erroImpressao);
    return !impressora || impressora(etiqueta);
}

int GravacaoTeste::IncluiGravacao(const QString& banda, const QVariant& registro, const QVariant& lote)
{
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
    if (conexao_->inTransaction())
        throw Error(QStringLiteral("diálogo de motivos com a transação aberta"));
    return escolheMotivos ? escolheMotivos(pergunta) : std::nullopt;
}

void GravacaoTeste::TearDown()
{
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
    identificacao_->ProcessaCrachaDigitado(cracha, visao_.contextoIdentificacao());
}

void GravacaoTeste::anotaOcorrencia(const QString& codigo, const QString& banda)
{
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

} // namespace mirvo::test::gravacao
