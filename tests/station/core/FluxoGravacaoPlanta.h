#pragma once

#include "NucleoPlanta.h"
#include "station/core/GravacaoClassificacao.h"
#include "station/core/IdentificacaoCarcaca.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirvo::test::gravacao {

using nucleo::hoje;

// The window as the save flow sees it: plain fields, and what it was asked to do, in order.
class VisaoTeste final : public station::VisaoGravacao
{
public:
    QString cracha;
    bool comFoco = false;
    QDate data = hoje();
    QString endereco;
    bool especie = false;
    QString descricaoEspecie;
    bool escolhaEndereco = false;
    bool enderecoExibido = false;
    bool ocorrencias = false;
    bool automaticaManual = false;
    QStringList eventos;

    QString textoCracha() const override { return cracha; }
    bool crachaComFoco() const override { return comFoco; }
    QDate dataAbate() const override { return data; }
    QString textoDataAbate() const override { return data.toString(QStringLiteral("dd/MM/yyyy")); }
    QString textoEndereco() const override { return endereco; }
    bool especieEscolhida() const override { return especie; }
    QString textoEspecie() const override { return descricaoEspecie; }
    station::ContextoIdentificacao contextoIdentificacao() const override;
    void aplicaIdentificacao(const station::ResultadoIdentificacao& resultado) override;
    void reinicia() override;
    bool escolhaEnderecoVisivel() const override { return escolhaEndereco; }
    bool enderecoVisivel() const override { return enderecoExibido; }
    bool painelOcorrencias() const override { return ocorrencias; }
    bool impressaoAutomaticaManual() const override { return automaticaManual; }
    void exibeEndereco() override { eventos << QStringLiteral("exibeEndereco"); }
    void focaEscolhaEndereco() override { eventos << QStringLiteral("focaEscolhaEndereco"); }
    void focaCracha(bool limpa) override;
    void exibePainelLotes(bool visivel) override;
};

// The address rules as a test sets them; each accepts until told otherwise.
struct RegrasEnderecoTeste final : station::RegrasEnderecoGravacao
{
    std::function<bool(const QVariant&)> bloqueado;
    std::function<bool(const QVariant&)> capacidade;
    std::function<bool(const QVariant&, const QVariant&)> produto;

    bool F_ValidaEnderecamentoBloqueado(const QVariant& e) override { return !bloqueado || bloqueado(e); }
    bool ValidaCapacidadeEndereco(const QVariant& e) override { return !capacidade || capacidade(e); }
    bool F_ValidaEndereco(const QVariant& e, const QVariant& especie) override
    {
        return !produto || produto(e, especie);
    }
};

// A label print as the flow asked for it, with what the station looked like at that moment.
struct Impressao
{
    QString cracha;
    QString banda;
    QDate dataAbate;
    bool emTransacao = false;
    size_t mensagensAntes = 0;
};

// The save flow on a demo plant of its own per test (a copy of one plant built per engine and program), so
// the flow's commits and rollbacks are real: the band-wise company 1 with 120 carcasses of today (badges
// 0001 to 0120, two lots of 60, the first half of each lot weighed), none classified, audit log off. The
// posting rules are a stand-in that marks the band classified, or refuses as told.
class GravacaoTeste : public testing::TestWithParam<TestEngine>,
                      private station::ImpressaoGravacao,
                      private station::RelatoriosGravacao,
                      private station::EscolhaMotivoGravacao
{
protected:
    GravacaoTeste();
    ~GravacaoTeste() override;
    void SetUp() override;
    void TearDown() override;

    db::Connection& conexao() { return *conexao_; }
    // The test's plant, for a second station's connection.
    const ScratchDatabase& banco() const { return *banco_; }
    station::NucleoEstacao& nucleo() { return *nucleo_; }
    station::GravacaoClassificacao& gravacao() { return *gravacao_; }
    host::ScriptedOperatorInteraction& operador() { return operador_; }
    VisaoTeste& visao() { return visao_; }

    // A plant switch changed: the parameters are read again.
    void ajusta(const QString& sql);
    void executa(const QString& sql);
    QVariant escalar(const QString& sql);
    // A column of the record of today's sequence (company 1).
    QVariant coluna(int sequencia, const QString& nome);
    // Reads the badge and saves, as the reader's packet with automatic printing would.
    station::DesfechoGravacao grava(const QString& cracha);
    // Only the identification of the badge (the record open in edit), the badge field left as it is.
    void identifica(const QString& cracha);
    // A pending quality occurrence noted for a band (the catalogue's row with the code).
    void anotaOcorrencia(const QString& codigo, const QString& banda);
    // Another station on its own connection to the same plant saves the badge with the same stand-in rules
    // (the address locked first, as the real rules lock it); how long it took.
    station::DesfechoGravacao gravaNaOutraEstacao(const QString& cracha, std::chrono::milliseconds& tempo);
    // A trigger that refuses writes to a table with the message (engine-specific DDL).
    void recusaEscrita(const QString& tabela, const QString& operacao, const QString& mensagem);

    // The stand-in posting rules: a message and a SilentAbort, or an error, instead of the marks.
    QString recusaPost;
    QString erroPost;
    // Address (side A) and final destination the stand-in writes with the marks, when set.
    QVariant enderecoPost;
    QVariant destinoPost;
    std::vector<Impressao> impressoes;
    QString erroImpressao;
    QString erroServico;
    QStringList relatorios; // band:record:lot of each save's reports, written in its transaction
    int relatoriosAvisados = 0;
    RegrasEnderecoTeste regrasEndereco;
    // The labels themselves, after the print is recorded (none by default).
    std::function<bool(const station::EtiquetaGravada&)> impressora;
    // The reason dialog: the reasons chosen, or nothing when the operator gives up (the default).
    std::function<std::optional<station::MotivosEscolhidos>(const station::PerguntaDestino&)> escolheMotivos;

private:
    struct OutraEstacao;
    // The stand-in posting rules of a station.
    void instalaPostagem(station::NucleoEstacao& nucleo);
    bool ImprimeGravacao(const station::EtiquetaGravada& etiqueta) override;
    int IncluiGravacao(const QString& banda, const QVariant& registro, const QVariant& lote) override;
    void AvisaGravacao(int quantos) override { relatoriosAvisados += quantos; }
    std::optional<station::MotivosEscolhidos>
    EscolheMotivos(const station::PerguntaDestino& pergunta) override;

    std::unique_ptr<ScratchDatabase> banco_;
    std::unique_ptr<db::Connection> conexao_;
    host::ScriptedOperatorInteraction operador_;
    station::InteracaoEstacaoRoteirizada interacao_;
    std::unique_ptr<station::NucleoEstacao> nucleo_;
    std::unique_ptr<station::IdentificacaoCarcaca> identificacao_;
    VisaoTeste visao_;
    std::unique_ptr<station::GravacaoClassificacao> gravacao_;
    std::unique_ptr<OutraEstacao> outra_;
};

// The save flow with the chamber's destination check on (after F11): the first address of the plant is the
// one saved into, and reasons are offered at the address.
class DestinoCamaraTeste : public GravacaoTeste
{
protected:
    void SetUp() override;
    // Another carcass of today already stored at the address with its destination.
    void armazenado(int sequencia, int destino);
    // The address's chamber was not released on its last day before today.
    void camaraNaoLiberada();

    QVariant endereco;
};

} // namespace mirvo::test::gravacao
