// The station's core as a process of its own, without a window, that saves one carcass the way the reader's
// packet does (the posting and address rules, the reports into the pending queue, the labels on a file port)
// and stops at the instant the crash tests name, so that they can kill it there:
//   1  inside the save's transaction, right after its reports were written
//   2  right after the commit, when the print of the saved record begins, before any byte
//   3  during the print, after the copy named by --stop-copy was handed to the port
//   4  after the save returned
//   0  nowhere: the save runs to its end and the program exits
// estacao-queda --server S --user U --company N --clock ISO --packet P --port-file F --point N [--stop-copy
// C] (the password in the environment variable MIRVO_QUEDA_SENHA). Standard output gets one line per report
// written ("relatorio " + payload in base64), the half the print was asked for ("etiqueta CRACHA BANDA") and
// "ponto N" once stopped; the program then waits for its end. It exits non-zero with the reason on the
// error stream when the save did not get to the point.
#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "labels/ImprimeEtqClass.h"
#include "labels/PrinterPortMap.h"
#include "station/core/EtiquetasEstacao.h"
#include "station/core/GravacaoClassificacao.h"
#include "station/core/InteracaoEstacao.h"
#include "station/core/NucleoEstacao.h"
#include "station/core/RegrasGravacao.h"
#include "station/core/ServicosRastreabilidade.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace mirvo;

namespace {

int pontoParada = 0;
int copiaParada = 1;

void escreve(const QByteArray& linha)
{
    std::fputs((linha + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Tells the parent where the station stands and waits there to be killed; a parent that went away leaves
// no station behind for long.
[[noreturn]] void para(int ponto)
{
    escreve("ponto " + QByteArray::number(ponto));
    ::sleep(60);
    std::fputs("not killed within 60 s\n", stderr);
    std::_Exit(3);
}

[[noreturn]] void falha(const QString& motivo, const host::ScriptedOperatorInteraction& operador)
{
    std::fprintf(stderr, "%s\n%s\n", qPrintable(motivo), qPrintable(operador.texts().join(QLatin1Char('|'))));
    std::exit(2);
}

// The window as far as the save asks: the badge field holds the packet; the address and species displays
// show the choosers' rows.
class VisaoQueda final : public station::VisaoGravacao
{
public:
    VisaoQueda(const station::TClassificacaoFinalDados& dados, QDate data) : dados_(dados), data_(data) {}
    QString cracha;

    QString textoCracha() const override { return cracha; }
    bool crachaComFoco() const override { return false; }
    QDate dataAbate() const override { return data_; }
    QString textoDataAbate() const override { return data_.toString(QStringLiteral("dd/MM/yyyy")); }
    QString textoEndereco() const override { return atual(dados_.cds_Endereco); }
    bool especieEscolhida() const override { return !textoEspecie().isEmpty(); }
    QString textoEspecie() const override { return atual(dados_.cds_Especie); }
    station::ContextoIdentificacao contextoIdentificacao() const override
    {
        station::ContextoIdentificacao contexto;
        contexto.campoCrachaComFoco = true;
        contexto.dataAbate = data_;
        contexto.textoDataAbate = textoDataAbate();
        return contexto;
    }
    void aplicaIdentificacao(const station::ResultadoIdentificacao&) override {}
    void reinicia() override { cracha.clear(); }
    bool escolhaEnderecoVisivel() const override { return false; }
    bool enderecoVisivel() const override { return false; }
    bool painelOcorrencias() const override { return false; }
    bool impressaoAutomaticaManual() const override { return false; }
    void exibeEndereco() override {}
    void focaEscolhaEndereco() override {}
    void focaCracha(bool) override {}
    void exibePainelLotes(bool) override {}

private:
    static QString atual(const db::CachedDataSet& lista)
    {
        if (!lista.isActive() || lista.isEmpty())
            return {};
        return lista.value(QStringLiteral("DESCRICAO")).toString();
    }

    const station::TClassificacaoFinalDados& dados_;
    QDate data_;
};

// The real reports, then the payloads as the save's own transaction sees them, then point 1.
class RelatoriosQueda final : public station::RelatoriosGravacao
{
public:
    RelatoriosQueda(station::EnvioRastreabilidade& envio, db::Connection& conexao)
        : envio_(envio), conexao_(conexao)
    {
    }

    int IncluiGravacao(const QString& banda, const QVariant& registro, const QVariant& lote) override
    {
        const int quantos = envio_.IncluiGravacao(banda, registro, lote);
        db::SqlStatement escritos(conexao_,
                                  QStringLiteral("SELECT JSON_ENVIO FROM MIRVO_MAT.INTEGRACAO_PENDENTE WHERE "
                                                 "ID_REGISTRO_ABATE = :ID ORDER BY ID_INTEGRACAO_PENDENTE"));
        escritos.setParameterType(QStringLiteral("ID"), db::FieldType::Integer);
        escritos.setParameter(QStringLiteral("ID"), registro.toLongLong());
        escritos.execute();
        while (escritos.next())
            escreve("relatorio " + escritos.value(0).toString().toUtf8().toBase64());
        escritos.close();
        if (pontoParada == 1)
            para(1);
        return quantos;
    }
    void AvisaGravacao(int quantos) override { envio_.AvisaGravacao(quantos); }

private:
    station::EnvioRastreabilidade& envio_;
    db::Connection& conexao_;
};

// The real print, announced, stopped at its start for point 2.
class ImpressaoQueda final : public station::ImpressaoGravacao
{
public:
    explicit ImpressaoQueda(station::EtiquetasEstacao& etiquetas) : etiquetas_(etiquetas) {}

    bool ImprimeGravacao(const station::EtiquetaGravada& etiqueta) override
    {
        escreve("etiqueta " + etiqueta.cracha.toUtf8() + ' ' + etiqueta.banda.toUtf8());
        if (pontoParada == 2)
            para(2);
        return etiquetas_.ImprimeGravacao(etiqueta);
    }

private:
    station::EtiquetasEstacao& etiquetas_;
};

struct SemMotivo final : station::EscolhaMotivoGravacao
{
    std::optional<station::MotivosEscolhidos> EscolheMotivos(const station::PerguntaDestino&) override
    {
        return std::nullopt;
    }
};

// No label dialog opens during a save; one that did would be a fault of the station.
struct SemDialogosQueda final : station::DialogosEtiquetas
{
    std::optional<QString> escolhePortaUltimaEtiqueta(const QStringList&) override { std::abort(); }
    station::EscolhaEtiquetaBranco escolheEtiquetaBranco(const station::PedidoEtiquetaBranco&) override
    {
        std::abort();
    }
    void segundaVia(const station::PedidoSegundaVia&, const station::ImprimeSegundaVia&) override
    {
        std::abort();
    }
    void carregaGrf() override { std::abort(); }
};

int executa(const QCommandLineParser& args)
{
    host::ScriptedOperatorInteraction operador;
    station::InteracaoEstacaoRoteirizada interacao;
    db::Connection conexao(db::ConnectionSettings{args.value(QStringLiteral("server")),
                                                  args.value(QStringLiteral("user")),
                                                  qEnvironmentVariable("MIRVO_QUEDA_SENHA")});
    conexao.open();
    const QDateTime relogio = QDateTime::fromString(args.value(QStringLiteral("clock")), Qt::ISODate);
    conexao.setFixedClock(relogio);
    conexao.setSessionCompany(args.value(QStringLiteral("company")).toLongLong());
    const QDate hoje = relogio.date();

    station::NucleoEstacao nucleo(conexao, operador, interacao);
    nucleo.CarregaEstacao();
    nucleo.estado.vTipoSequenciaAbate = host::LeConfiguracao(conexao, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
    nucleo.CarregaParametros();
    nucleo.dados.DataAbate = [hoje] { return hoje; };
    station::TClassificacaoFinalDados& dados = nucleo.dados;

    labels::PrinterPortMap portas;
    portas.setPort(QStringLiteral("LPT1"), args.value(QStringLiteral("port-file")));
    int copiasEscritas = 0;
    labels::TImprimeEtqClass engine(conexao, portas, [&copiasEscritas](std::chrono::milliseconds) {
        if (++copiasEscritas == copiaParada && pontoParada == 3)
            para(3);
    });
    SemDialogosQueda dialogos;
    station::EtiquetasEstacao etiquetas(nucleo, engine, portas, dialogos, [](std::chrono::milliseconds) {});
    etiquetas.ConfiguraImpressaoEtiquetas(
        station::PortasEstacao{QStringLiteral("LPT1"), QString(), true, false}, hoje);

    station::EnvioRastreabilidade envio(nucleo);
    RelatoriosQueda relatorios(envio, conexao);
    ImpressaoQueda impressao(etiquetas);
    SemMotivo motivo;
    station::VisaoRegrasSemJanela visaoRegras(nucleo);
    station::RegrasGravacao regras(nucleo, visaoRegras);
    regras.instala();
    VisaoQueda visao(dados, hoje);
    station::IdentificacaoCarcaca identificacao(nucleo);
    station::GravacaoClassificacao gravacao(
        nucleo, identificacao, visao,
        station::ColaboradoresGravacao{regras.enderecamento(), impressao, relatorios, motivo});

    // The lists the window keeps open from its start.
    for (db::CachedDataSet* lista :
         {&dados.cds_Qualidade, &dados.cds_Tipificacao, &dados.cds_TipificacaoCarcaca})
        lista->open();
    nucleo.AbreEnderecos(hoje);

    const QString pacote = args.value(QStringLiteral("packet"));
    const station::ResultadoIdentificacao lido =
        identificacao.DataPacketLeitorPacket(pacote, visao.contextoIdentificacao());
    if (!lido.registroEncontrado)
        falha(QStringLiteral("packet not identified: ") + pacote, operador);
    if (!dados.cds_Idade.isActive())
        nucleo.AbreIdadesDaEspecie();
    visao.cracha = pacote;
    if (gravacao.Grava() != station::DesfechoGravacao::Gravado)
        falha(QStringLiteral("not saved"), operador);
    if (pontoParada == 4)
        para(4);
    if (pontoParada != 0)
        falha(QStringLiteral("the save ended before point %1").arg(pontoParada), operador);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    for (const char* opcao :
         {"server", "user", "company", "clock", "packet", "port-file", "point", "stop-copy"})
        args.addOption(QCommandLineOption(QLatin1String(opcao), QString(), QStringLiteral("value")));
    args.process(app);
    pontoParada = args.value(QStringLiteral("point")).toInt();
    if (args.isSet(QStringLiteral("stop-copy")))
        copiaParada = args.value(QStringLiteral("stop-copy")).toInt();
    try {
        return executa(args);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
