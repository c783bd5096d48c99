// Six-character attribute badges on both engines: the badge moves its chooser's list, so the posting rules
// store what the operator chose; a value the chooser does not offer changes nothing and says so.
#include "GravacaoPlanta.h"

#include "station/core/IdentificacaoCarcaca.h"

#include <string>
#include <vector>

using mirvo::station::ContextoIdentificacao;
using mirvo::station::IdentificacaoCarcaca;
using mirvo::station::TClassificacaoFinalDados;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::kOk;
using mirvo::test::nucleo::PostagemTeste;

namespace {

// One attribute: its list, the list's key and the record's column the save writes for band A.
struct AlvoAtributo
{
    // Pointer to the data-set member of TClassificacaoFinalDados that holds this attribute's
    // chooser list. atual() reaches it through nucleo().dados.*lista, so one case table can drive
    // all four lists.
    mirvo::db::CachedDataSet TClassificacaoFinalDados::*lista;
    // The field read from the list's current row, so the chooser's position can be compared before
    // and after the badge.
    const char* chave;
    // The record column that confere() reads back after grava() to check that the save stored the
    // list's value.
    const char* coluna;
};
// Species, destination and quality use a list key that differs from the record column; carcass
// typification uses the same name for both.
const AlvoAtributo kAtribEspecie{&TClassificacaoFinalDados::cds_Especie, "ID_ESPECIE_GADO", "ID_ESPECIE"};
const AlvoAtributo kAtribDestino{&TClassificacaoFinalDados::cds_Tipificacao, "ID_TIPIFICACAO_GADO",
                                 "ID_TIPIFICACAO"};
const AlvoAtributo kAtribQualidade{&TClassificacaoFinalDados::cds_Qualidade, "ID_QUALIDADE_CARCACA",
                                   "ID_QUALIDADE"};
const AlvoAtributo kAtribTipificacao{&TClassificacaoFinalDados::cds_TipificacaoCarcaca,
                                     "ID_TIPIFICACAO_CARCACA", "ID_TIPIFICACAO_CARCACA"};

// One step of confere(). Cases run in order, and each one opens the next record sequence, starting
// at 1.
struct CasoAtributo
{
    std::string nome;
    const char* ajuste; // plant switch set before the record opens (empty: none)
    QString cracha;
    AlvoAtributo alvo;
    int escolhido;    // id the badge names
    QString mensagem; // empty: the choice is taken
};

// Badge-only identification, species chosen at this station (gender given at the first point and confirmed
// here) and every active species of the carcass's sex offered; the records used are male oxen.
class AtributosCracha : public PostagemTeste
{
protected:
    // Must run before abre(). Only records 1 to 20 of company 1 are made male oxen of species 1,
    // so a case table longer than 20 would reach records this setup never touched.
    void prepara()
    {
        ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'C', "
                              "INFORMA_GENERO_PRIMEIRO_PONTO = 1, CONFIRMAR_GENERO_CLAS_FINAL = 1, "
                              "ABATE_GENERO_NAO_NEGOCIADO = 1"));
        executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET SEXO = 'M', ID_ESPECIE = 1 WHERE "
                               "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE <= 20"));
    }
    // The badge read away from the badge field, as after the carcass badge.
    void le(const QString& cracha)
    {
        // With campoCrachaComFoco false, the code is taken as read outside the badge field, the
        // path an attribute badge takes.
        ContextoIdentificacao contexto;
        contexto.campoCrachaComFoco = false;
        contexto.dataAbate = hoje();
        contexto.textoDataAbate = hoje().toString(QStringLiteral("dd/MM/yyyy"));
        IdentificacaoCarcaca identificacao(nucleo());
        const auto resultado = identificacao.DataPacketLeitorPacket(cracha, contexto);
        // An attribute badge only moves a chooser. It must neither save nor be looked up as a
        // carcass record.
        EXPECT_FALSE(resultado.grava);
        EXPECT_FALSE(resultado.registroEncontrado);
    }
    QVariant atual(const AlvoAtributo& alvo)
    {
        const mirvo::db::CachedDataSet& lista = nucleo().dados.*alvo.lista;
        // Gives a null QVariant when the list is closed or empty, which the ASSERT_FALSE in
        // confere() turns into a failure.
        return lista.isActive() && !lista.isEmpty() ? lista.value(QLatin1String(alvo.chave)) : QVariant();
    }
    void confere(const std::vector<CasoAtributo>& casos)
    {
        prepara();
        int sequencia = 0;
        for (const CasoAtributo& caso : casos) {
            SCOPED_TRACE(caso.nome);
            ++sequencia;
            // An empty ajuste means no switch. A switch that is set stays in the database for the
            // cases after it, because confere() never undoes it.
            if (caso.ajuste[0] != '\0')
                ajusta(QLatin1String(caso.ajuste));
            abre(sequencia);
            const QVariant antes = atual(caso.alvo);
            ASSERT_FALSE(antes.isNull());
            // The badge has to name an id other than the current one. Otherwise a taken choice and
            // an ignored one would look the same.
            ASSERT_NE(antes.toInt(), caso.escolhido);
            // Cleared so that shown() holds only the messages produced by this one read.
            operador().clear();
            le(caso.cracha);
            // A refused badge must leave the list where it was. For example, 300099 asks for
            // quality 99, the chooser does not offer it, and both the list and the saved column
            // keep the earlier id.
            const int esperado = caso.mensagem.isEmpty() ? caso.escolhido : antes.toInt();
            if (caso.mensagem.isEmpty()) {
                EXPECT_TRUE(operador().shown().empty()) << operador().texts().join(u'|').toStdString();
            } else {
                ASSERT_EQ(operador().shown().size(), 1u);
                EXPECT_EQ(operador().shown()[0].text, caso.mensagem);
            }
            EXPECT_EQ(atual(caso.alvo).toInt(), esperado);
            // The save must succeed even after a refused badge. The stored column must then match
            // the same expected id.
            ASSERT_EQ(grava(), kOk);
            EXPECT_EQ(coluna(sequencia, QLatin1String(caso.alvo.coluna)).toInt(), esperado);
        }
    }
};

// Each badge here is taken: the leading digit selects the attribute and the rest gives the id,
// e.g. 400005 → carcass typification 5. Quality 6 is inactive but still offered.
TEST_P(AtributosCracha, EachAttributeBadgeIsWhatTheSaveStores)
{
    confere({
        {"species", "", QStringLiteral("100002"), kAtribEspecie, 2, {}},
        {"destination", "", QStringLiteral("200003"), kAtribDestino, 3, {}},
        {"quality", "", QStringLiteral("300004"), kAtribQualidade, 4, {}},
        {"inactive quality, listed as the chooser lists it",
         "",
         QStringLiteral("300006"),
         kAtribQualidade,
         6,
         {}},
        {"carcass typification", "", QStringLiteral("400005"), kAtribTipificacao, 5, {}},
    });
}

// The last case turns off gender confirmation at this station, so a species badge is refused even
// for an offered species.
TEST_P(AtributosCracha, AValueTheChooserDoesNotOfferKeepsTheChoiceAndSaysSo)
{
    confere({
        {"species of the other sex", "", QStringLiteral("100003"), kAtribEspecie, 3,
         QStringLiteral("Atenção! Gênero \"VACA\" não disponível para esta carcaça.")},
        {"inactive destination", "", QStringLiteral("200006"), kAtribDestino, 6,
         QStringLiteral("Atenção! Destino \"CONDENADO\" não disponível para esta carcaça.")},
        {"inactive carcass typification", "", QStringLiteral("400006"), kAtribTipificacao, 6,
         QStringLiteral("Atenção! Tipificação \"NÃO AVALIADA\" não disponível para esta carcaça.")},
        {"unknown quality", "", QStringLiteral("300099"), kAtribQualidade, 99,
         QStringLiteral("Atenção! Qualidade \"0099\" não disponível para esta carcaça.")},
        {"species where the station does not choose it",
         "UPDATE MIRVO_PEC.PARAMETROS SET CONFIRMAR_GENERO_CLAS_FINAL = 0", QStringLiteral("100002"),
         kAtribEspecie, 2, QStringLiteral("Atenção! Escolha de Gênero não permitida nesta estação.")},
    });
}

TEST_P(AtributosCracha, AQualityBadgeAtAnAutomaticGradingStationIsRefused)
{
    prepara();
    // With automatic grading set to 2, a quality badge is refused outright rather than matched
    // against the list.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = 2"));
    abre(1);
    const QVariant antes = atual(kAtribQualidade);
    ASSERT_NE(antes.toInt(), 4);
    operador().clear();
    le(QStringLiteral("300004"));
    ASSERT_EQ(operador().shown().size(), 1u);
    EXPECT_EQ(operador().shown()[0].text,
              QStringLiteral("Atenção! Escolha de Qualidade não permitida nesta estação."));
    // Compares whole QVariants, so the list's row must stay exactly as it was before the read.
    EXPECT_EQ(atual(kAtribQualidade), antes);
}

TEST_P(AtributosCracha, ARefusedBadgeLeavesAClosedListClosed)
{
    prepara();
    abre(1);
    TClassificacaoFinalDados& dados = nucleo().dados;
    // Closes the list first, so the test can check that a refusal does not reopen it as a side
    // effect.
    dados.cds_Tipificacao.close();
    le(QStringLiteral("200006"));
    EXPECT_FALSE(dados.cds_Tipificacao.isActive());
    // The same list opens for a badge it offers.
    le(QStringLiteral("200002"));
    ASSERT_TRUE(dados.cds_Tipificacao.isActive());
    EXPECT_EQ(dados.cds_Tipificacao.value(QStringLiteral("ID_TIPIFICACAO_GADO")).toInt(), 2);
}

MIRVO_INSTANTIATE_FOR_ENGINES(AtributosCracha);

} // namespace
