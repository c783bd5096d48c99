// The disqualification reason dialog on real widgets: the list's texts and ticks, OK and Cancel.
#include "StationFixture.h"

#include "station/TF_ClassificacaoFinalMotivo.h"

#include <QAbstractItemView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using mirvo::station::ContextoMotivo;
using mirvo::station::TF_ClassificacaoFinalMotivo;
using mirvo::station::TListaMotivos;
using mirvo::test::el;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

// Opens the disqualification reason dialog on a demo plant where reason CONT disqualifies for
// destination 2, and every reason is visible when addressing.
class StationMotivo : public testing::Test
{
protected:
    StationMotivo()
    {
        f.build();
        // Every reason is made visible at addressing, so the list offers both CONT and I#D.I.A.
        f.run(QStringLiteral("UPDATE MIRVO_PEC.MOTIVO_DESCLASSIFICACAO SET VISIB_ENDERECAMENTO = 1"));
        // Only CONT is made to disqualify, for destination 2.
        f.run(QStringLiteral("UPDATE MIRVO_PEC.DESTINO_ABATE_MOTIVO SET DESCLASSIFICA = 1 "
                             "WHERE ID_DESTINO_ABATE = 2 AND MOTIVO_DESCLASSIFICACAO = 'CONT'"));
        // The lowest address id becomes the dialog's address, and sequence 10 is stored there
        // below.
        endereco = f.scalar(
            QStringLiteral("SELECT MIN(ID_ENDERECO_ALMOXARIFADO) FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO"));
        // Sequence 10 now sits at the address with PROCEDENCIA_CLASSFINAL 3. The anomaly count in
        // the first test covers sequences 10 and 15.
        f.run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO = %1, "
                             "PROCEDENCIA_CLASSFINAL = 3 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 10")
                  .arg(endereco.toString()));
        // The record id of sequence 15 is the record the dialog is saving.
        registro = f.scalar(QStringLiteral("SELECT ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                           "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 15"));
    }
    // The dialog for priority 2 towards "UE", saving side A of sequence 15 at the address.
    std::unique_ptr<TF_ClassificacaoFinalMotivo> abre()
    {
        auto& w = f.open();
        // The dialog gets the window's core, priority 2, destination "UE" and a context built from
        // the fixture date, the address, the record, side A and "CHINA".
        auto dialogo = std::make_unique<TF_ClassificacaoFinalMotivo>(
            w.nucleo(), 2, QStringLiteral("UE"),
            ContextoMotivo{f.clock.date(), endereco, registro, QStringLiteral("A"), QStringLiteral("CHINA")});
        dialogo->show();
        return dialogo;
    }
    // The item texts are read in order. The closed list shows short codes and the open pop-up
    // shows descriptions, so the result depends on the pop-up state.
    QStringList textos(TListaMotivos* lista)
    {
        QStringList t;
        for (int i = 0; i < lista->count(); ++i)
            t << lista->itemText(i);
        return t;
    }

    StationFixture f{TestEngine::SQLite};
    QVariant endereco;
    QVariant registro;
};

TEST_F(StationMotivo, TicksFollowPositionsAndOkChoosesTheTickedReasons)
{
    const auto aberto = abre();
    TF_ClassificacaoFinalMotivo& dialogo = *aberto;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Motivo de Desclassificação"));
    auto* lista = el<TListaMotivos>(dialogo, "dblkDesclassificacao");
    EXPECT_EQ(textos(lista), (QStringList{QStringLiteral("CONT"), QStringLiteral("I#D.I.A.")}));
    EXPECT_EQ(lista->marcados(), QList<int>{0}) << "the first reason comes ticked";

    lista->showPopup();
    EXPECT_EQ(textos(lista),
              (QStringList{QStringLiteral("CONTUSÃO"), QStringLiteral("IDADE DIVERGENTE DO ")}));
    // Ticking happens while the pop-up is open, and the tick must survive closing it.
    lista->marca(1, true);
    lista->hidePopup();
    EXPECT_EQ(textos(lista), (QStringList{QStringLiteral("CONT"), QStringLiteral("I#D.I.A.")}));
    lista->showPopup();
    // Opening and closing the pop-up again must keep both ticks, at positions 0 and 1.
    lista->hidePopup();
    EXPECT_EQ(lista->marcados(), (QList<int>{0, 1}));

    // This counts final-point NE anomalies on side A with either reason, for sequences 10 and 15.
    const auto anomalias = [this] {
        return f
            .scalar(QStringLiteral(
                "SELECT COUNT(*) FROM MIRVO_PEC.HISTORICO_ANOMALIA WHERE PONTO_CONTROLE = 'FIN' "
                "AND RESULTADO_CLASSIFICACAO = 'NE' AND BANDA = 'A' AND "
                "MOTIVO_DESCLASSIFICACAO IN ('CONT', 'I#D.I.A.') AND ID_REGISTRO_ABATE IN (SELECT "
                "ID_REGISTRO_ABATE "
                "FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE IN (10, 15))"))
            .toInt();
    };
    const int antes = anomalias();
    // OK with reasons ticked sets vOK, hides the dialog and returns the ticked codes in list
    // order.
    el<QToolButton>(dialogo, "btnOk")->click();
    EXPECT_TRUE(dialogo.vOK());
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.escolhidos().siglas, (QStringList{QStringLiteral("CONT"), QStringLiteral("I#D.I.A.")}));
    // The save writes them under its locks, not the dialog.
    EXPECT_EQ(anomalias(), antes);
}

TEST_F(StationMotivo, NothingTickedStaysOpenAndCancelLeavesWithoutReasons)
{
    const auto aberto = abre();
    TF_ClassificacaoFinalMotivo& dialogo = *aberto;
    auto* lista = el<TListaMotivos>(dialogo, "dblkDesclassificacao");
    // The only ticked reason, the first one, is unticked, so nothing is chosen.
    lista->marca(0, false);
    // Earlier messages are cleared, so only OK's refusal is compared.
    f.operador().clear();
    el<QToolButton>(dialogo, "btnOk")->click();
    EXPECT_EQ(f.operador().texts(),
              QStringList{QStringLiteral("Selecione ao menos um motivo de desclassificação.")});
    EXPECT_TRUE(dialogo.isVisible());
    // Leaving the dialog hides it without setting vOK.
    el<QToolButton>(dialogo, "B_Sair")->click();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_FALSE(dialogo.vOK());
}

} // namespace
