// What follows an identification (species list, automatic quality), the manual-entry permission, the band
// order and the species lock, on both engines.
#include "NucleoPlanta.h"

#include "database/Errors.h"
#include "station/core/ComandosEstacao.h"
#include "station/core/IdentificacaoCarcaca.h"

#include <tuple>
#include <vector>

using mirvo::host::ScriptedOperatorInteraction;
using mirvo::station::ContextoIdentificacao;
using mirvo::station::IdentificacaoCarcaca;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::NucleoTeste;

namespace {

class RegrasIdentificacao : public NucleoTeste
{
protected:
    // Every typed badge uses today's slaughter date with automatic printing off.
    ContextoIdentificacao contexto()
    {
        ContextoIdentificacao c;
        c.impressaoAutomatica = false;
        c.dataAbate = hoje();
        return c;
    }
    // Classifies one band of a record as the save flow leaves it.
    void classifica(int sequencia, const QString& banda, int especie = 0)
    {
        const QString coluna = banda == QStringLiteral("A") ? QStringLiteral("CLASSIFICADO")
                                                            : QStringLiteral("CLASSIFICADO_BANDA_B");
        QString sql = QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1 = 1").arg(coluna);
        if (especie)
            sql += QStringLiteral(", ID_ESPECIE = %1").arg(especie);
        executa(sql + QStringLiteral(" WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %1").arg(sequencia));
    }
    // Turns the band-order outcome into a string: "ok", or the mirvo::Error message thrown by
    // ValidaOrdemBandas.
    QString ordem(IdentificacaoCarcaca& identificacao, const QString& texto)
    {
        identificacao.ProcessaCrachaDigitado(texto, contexto());
        try {
            identificacao.ValidaOrdemBandas(hoje());
            return QStringLiteral("ok");
        } catch (const mirvo::Error& e) {
            return e.message();
        }
    }
};

TEST_P(RegrasIdentificacao, BandOrder)
{
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET VALIDA_CLASSIF_FINAL_BANDA = 1"));
    IdentificacaoCarcaca identificacao(nucleo());
    const QString bandaA =
        QStringLiteral("Atenção! É necessário ler a Etiqueta da banda \"A\" desta Sequência de Abate");
    // Nothing classified yet (today nor weighed): band B first is refused, band A passes.
    EXPECT_EQ(ordem(identificacao, QStringLiteral("004505122025B")), bandaA);
    EXPECT_EQ(ordem(identificacao, QStringLiteral("004505122025A")), QStringLiteral("ok"));
    // After band A of 45, band B of 45 is next; band A of 46 is refused.
    classifica(45, QStringLiteral("A"));
    // Once band A of 45 is classified, the message names the exact next label, sequence 45 band B.
    EXPECT_EQ(ordem(identificacao, QStringLiteral("004605122025A")),
              QStringLiteral("Atenção! É necessário ler a Etiqueta Sequência 45 Banda \"B\""));
    EXPECT_EQ(ordem(identificacao, QStringLiteral("004505122025B")), QStringLiteral("ok"));

    // Without the switch, or without band-wise classification, any order passes.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET VALIDA_CLASSIF_FINAL_BANDA = 0"));
    // Band A of 47 is classified, so band B of 48 would break the order if the switch were on.
    classifica(47, QStringLiteral("A"));
    EXPECT_EQ(ordem(identificacao, QStringLiteral("004805122025B")), QStringLiteral("ok"));
}

TEST_P(RegrasIdentificacao, SpeciesLock)
{
    const int especie = escalar(QStringLiteral("SELECT ID_ESPECIE FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                               "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 45"))
                            .toInt();
    const QVariant registro = escalar(QStringLiteral("SELECT ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE "
                                                     "WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 45"));
    // Any id different from the record's own species.
    const int outra = especie == 1 ? 2 : 1;
    // Nothing classified: any species.
    EXPECT_TRUE(mirvo::station::ValidaTrocaEspecie(nucleo(), outra, registro));
    // Band B is classified with the record's own species. Keeping that species passes silently;
    // any other species is refused and the message names band B.
    classifica(45, QStringLiteral("B"), especie);
    EXPECT_TRUE(mirvo::station::ValidaTrocaEspecie(nucleo(), especie, registro));
    EXPECT_TRUE(operador().shown().empty());
    EXPECT_FALSE(mirvo::station::ValidaTrocaEspecie(nucleo(), outra, registro));
    ASSERT_EQ(operador().shown().size(), 1u);
    EXPECT_EQ(
        operador().shown()[0].text,
        QStringLiteral("Atenção a espécie não pode ser alterada porque a Banda B já foi classificada."));
    EXPECT_EQ(operador().shown()[0].form, ScriptedOperatorInteraction::Form::AutoClosing);
    // The refusal is an auto-closing message with font size 12.
    EXPECT_EQ(operador().shown()[0].fontSize, 12);
    // With both bands classified, the message names band A.
    classifica(45, QStringLiteral("A"), especie);
    operador().clear();
    EXPECT_FALSE(mirvo::station::ValidaTrocaEspecie(nucleo(), outra, registro));
    EXPECT_EQ(
        operador().shown().at(0).text,
        QStringLiteral("Atenção a espécie não pode ser alterada porque a Banda A já foi classificada."));
}

TEST_P(RegrasIdentificacao, ManualEntryPermissionFollowsTheEmployeeRow)
{
    // The answers follow the employee rows: SUPERVISOR may type badges, OPERADOR may not, and an
    // unknown name may not either.
    IdentificacaoCarcaca identificacao(nucleo());
    EXPECT_TRUE(identificacao.PermiteDigitacaoManual(QStringLiteral("SUPERVISOR")));
    EXPECT_FALSE(identificacao.PermiteDigitacaoManual(QStringLiteral("OPERADOR")));
    EXPECT_FALSE(identificacao.PermiteDigitacaoManual(QStringLiteral("NINGUEM")));
}

// The grading service as the integration will fill it: the calls it got.
class GradingGravado : public mirvo::station::ServicoQualidadeAutomatica
{
public:
    // One tuple per call, in call order, holding the sequence, band number and date.
    std::vector<std::tuple<QString, int, QDate>> chamadas;
    void ConsultaQualidadeAutomatica(const QString& sequencia, int banda, const QDate& data) override
    {
        chamadas.emplace_back(sequencia, banda, data);
    }
};

TEST_P(RegrasIdentificacao, AutomaticQuality)
{
    // Mode 1: the quality of the band graded on the record.
    executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CLASSIFICACAO_AUTO = 1, "
                           "ID_QUALIDADE = 3, ID_CLASSIFICACAO_AUTO_B = 2, ID_QUALIDADE_B = 4 "
                           "WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 12"));
    // Mode 1 reads the quality from the record, without any service.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = 1"));
    IdentificacaoCarcaca identificacao(nucleo());
    identificacao.ProcessaCrachaDigitado(QStringLiteral("001205122025A"), contexto());
    // Band A shows ID_QUALIDADE 3 and band B shows ID_QUALIDADE_B 4.
    EXPECT_EQ(nucleo().dados.cds_Qualidade.value(QStringLiteral("ID_QUALIDADE_CARCACA")).toInt(), 3);
    identificacao.ProcessaCrachaDigitado(QStringLiteral("001205122025B"), contexto());
    EXPECT_EQ(nucleo().dados.cds_Qualidade.value(QStringLiteral("ID_QUALIDADE_CARCACA")).toInt(), 4);

    // Mode 2: the grading service is asked for the badge, the band number and the date.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = 2"));
    GradingGravado servico;
    // Only the pointer is stored; servico is declared after identificacao in the same scope.
    identificacao.setServicoQualidade(&servico);
    identificacao.ProcessaCrachaDigitado(QStringLiteral("001205122025A"), contexto());
    // A badge with no band letter goes to the service as band 2.
    identificacao.ProcessaCrachaDigitado(QStringLiteral("001305122025"), contexto());
    ASSERT_EQ(servico.chamadas.size(), 2u);
    // The service gets the badge's first four characters as the sequence, and band A as number 1.
    EXPECT_EQ(servico.chamadas[0], std::make_tuple(QStringLiteral("0012"), 1, hoje()));
    EXPECT_EQ(servico.chamadas[1], std::make_tuple(QStringLiteral("0013"), 2, hoje()));
    // The core's current sequence follows the last badge typed.
    EXPECT_EQ(nucleo().estado.vSequencia, QStringLiteral("0013"));
}

TEST_P(RegrasIdentificacao, GenderConfirmedHereShowsTheRecordsSpeciesAndItsAges)
{
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = 1, "
                          "CONFIRMAR_GENERO_CLAS_FINAL = 1"));
    const QVariant especie = escalar(QStringLiteral("SELECT ID_ESPECIE FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                                    "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 12"));
    IdentificacaoCarcaca identificacao(nucleo());
    // The short badge "12" is enough to open sequence 12. The species list is positioned on the
    // record's species, and the age list is filtered by it.
    identificacao.ProcessaCrachaDigitado(QStringLiteral("12"), contexto());
    ASSERT_TRUE(nucleo().dados.cds_Especie.isActive());
    EXPECT_EQ(nucleo().dados.cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")).toInt(), especie.toInt());
    ASSERT_TRUE(nucleo().dados.cds_Idade.isActive());
    EXPECT_EQ(nucleo().dados.cds_Idade.parameter(QStringLiteral("ID_ESPECIE")).toInt(), especie.toInt());
}

// Runs each TEST_P of RegrasIdentificacao once per engine that the macro lists.
MIRVO_INSTANTIATE_FOR_ENGINES(RegrasIdentificacao);

} // namespace
