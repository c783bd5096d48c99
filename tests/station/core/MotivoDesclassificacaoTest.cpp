// The reason dialog's rules: the reasons offered for a priority, and OK over every side of the address.
#include "NucleoPlanta.h"

#include "station/core/MotivoDesclassificacao.h"
#include "support/QtPrinters.h"

using mirvo::station::ContextoMotivo;
using mirvo::station::MotivoDesclassificacao;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::NucleoTeste;
using Resultado = mirvo::station::MotivoDesclassificacao::ResultadoOk;

namespace {

class Motivos : public NucleoTeste
{
protected:
    void SetUp() override
    {
        NucleoTeste::SetUp();
        if (IsSkipped())
            return;
        executa(QStringLiteral("UPDATE MIRVO_PEC.MOTIVO_DESCLASSIFICACAO SET VISIB_ENDERECAMENTO = 1"));
        // Contusion also disqualifies to the European Union.
        executa(QStringLiteral("UPDATE MIRVO_PEC.DESTINO_ABATE_MOTIVO SET DESCLASSIFICA = 1 "
                               "WHERE ID_DESTINO_ABATE = 2 AND MOTIVO_DESCLASSIFICACAO = 'CONT'"));
        endereco = escalar(
            QStringLiteral("SELECT MIN(ID_ENDERECO_ALMOXARIFADO) FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO"));
        // Sequence 10 is stored at the address (side A, China); 15 is being saved.
        executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO = %1, "
                               "PROCEDENCIA_CLASSFINAL = 3 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 10")
                    .arg(endereco.toString()));
        contexto = {hoje(), endereco, id(15), QStringLiteral("AB"), QStringLiteral("CHINA")};
    }
    QVariant id(int sequencia)
    {
        return escalar(QStringLiteral("SELECT ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                      "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %1")
                           .arg(sequencia));
    }
    QStringList anomalias()
    {
        QStringList linhas;
        mirvo::db::SqlStatement q(
            conexao(), QStringLiteral("SELECT r.SEQUENCIA_ABATE, h.BANDA, h.MOTIVO_DESCLASSIFICACAO, "
                                      "h.RESULTADO_CLASSIFICACAO, h.PONTO_CONTROLE FROM "
                                      "MIRVO_PEC.HISTORICO_ANOMALIA h JOIN MIRVO_PEC.REGISTRO_ABATE r "
                                      "ON r.ID_REGISTRO_ABATE = h.ID_REGISTRO_ABATE WHERE "
                                      "h.PONTO_CONTROLE = 'FIN' AND h.RESULTADO_CLASSIFICACAO = 'NE' "
                                      "ORDER BY 1, 2, 3"));
        q.execute();
        while (q.next())
            linhas << QStringLiteral("%1/%2/%3")
                          .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return linhas;
    }
    QVariant endereco;
    ContextoMotivo contexto;
};

TEST_P(Motivos, ReasonsOfAPriorityThatDisqualifyNoFurther)
{
    const auto siglas = [this](double prioridade) {
        QStringList s;
        const MotivoDesclassificacao dialogo(nucleo(), prioridade, QStringLiteral("X"));
        for (const auto& m : dialogo.motivos())
            s << m.sigla + QLatin1Char(':') + m.descricao;
        return s;
    };
    EXPECT_EQ(siglas(2), (QStringList{QStringLiteral("CONT:CONTUSÃO"),
                                      QStringLiteral("I#D.I.A.:IDADE DIVERGENTE DO ")}));
    EXPECT_EQ(siglas(3), QStringList{QStringLiteral("CRONO:CRONOLOGIA FORA DO L")});
    EXPECT_TRUE(siglas(9).isEmpty());
}

TEST_P(Motivos, OkChoosesAndTheSaveWritesEveryAppliedReasonForEverySideOnce)
{
    MotivoDesclassificacao dialogo(nucleo(), 2, QStringLiteral("UE"));
    // Nothing ticked: the notice, nothing written.
    EXPECT_EQ(dialogo.Ok({}, contexto), Resultado::NenhumMarcado);
    EXPECT_EQ(operador().texts(),
              QStringList{QStringLiteral("Selecione ao menos um motivo de desclassificação.")});
    EXPECT_FALSE(dialogo.vOK);

    // Two applicable reasons: chosen, nothing written by the dialog itself.
    EXPECT_EQ(dialogo.Ok({0, 1}, contexto), Resultado::Gravado);
    EXPECT_TRUE(dialogo.vOK);
    EXPECT_EQ(dialogo.escolhidos().siglaDestino, QStringLiteral("UE"));
    EXPECT_EQ(dialogo.escolhidos().siglas, (QStringList{QStringLiteral("CONT"), QStringLiteral("I#D.I.A.")}));
    EXPECT_TRUE(anomalias().isEmpty());

    // The save writes two rows per side (the stored side A of 10 and the saved AB side of 15), once.
    EXPECT_EQ(MotivoDesclassificacao::grava(conexao(), dialogo.escolhidos(), contexto), 4);
    EXPECT_EQ(anomalias(), (QStringList{QStringLiteral("10/A/CONT"), QStringLiteral("10/A/I#D.I.A."),
                                        QStringLiteral("15/AB/CONT"), QStringLiteral("15/AB/I#D.I.A.")}));
    EXPECT_EQ(MotivoDesclassificacao::grava(conexao(), dialogo.escolhidos(), contexto), 0);

    // Again: already recorded, so nothing applies; the operator gives up.
    MotivoDesclassificacao outra(nucleo(), 2, QStringLiteral("UE"));
    operador().clear();
    operador().answerNext(false);
    EXPECT_EQ(outra.Ok({0}, contexto), Resultado::Desistiu);
    EXPECT_EQ(operador().texts(),
              QStringList{QStringLiteral("Carcaça não foi rebaixada para a procedência de origem "
                                         "CHINA, deseja informar outro motivo ? ")});
    EXPECT_FALSE(outra.vOK);
    operador().answerNext(true);
    EXPECT_EQ(outra.Ok({1}, contexto), Resultado::OutroMotivo);
    EXPECT_EQ(anomalias().size(), 4);
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(Motivos);
