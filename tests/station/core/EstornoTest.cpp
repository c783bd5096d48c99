// The reversal of the last classification on both engines: the newest unweighed side of this kind of
// terminal, confirmed, undone and committed on its own; the lists refreshed in every case.
#include "FluxoGravacaoPlanta.h"

#include "database/Errors.h"
#include "station/core/EstornoUltimaClassificacao.h"

#include "support/QtPrinters.h"
#include <functional>

using mirvo::station::DesfechoGravacao;
using mirvo::station::EstornoUltimaClassificacao;
using mirvo::test::gravacao::GravacaoTeste;
using mirvo::test::nucleo::hoje;
using Form = mirvo::host::ScriptedOperatorInteraction::Form;

namespace {

const QString kConfirma = QStringLiteral("Confirma o Estorno da Última Classificação realizada ?");
const QString kNada = QStringLiteral("Atenção! Não existem classificações a serem estornadas!");
const QString kMudou = QStringLiteral("Atenção! A última classificação mudou; nada foi estornado.");

class Estorno : public GravacaoTeste
{
protected:
    // Sequences 31 to 60 are not weighed yet.
    void classifica(const QString& cracha) { ASSERT_EQ(grava(cracha), DesfechoGravacao::Gravado); }
    QString estado(int sequencia)
    {
        return coluna(sequencia, QStringLiteral("CLASSIFICADO")).toString() + QLatin1Char('/') +
               coluna(sequencia, QStringLiteral("CLASSIFICADO_BANDA_B")).toString();
    }
};

TEST_P(Estorno, EachClickReversesTheNewestSide)
{
    conexao().setFixedClock(mirvo::test::nucleo::kRelogio.addSecs(-60));
    classifica(QStringLiteral("003305122025A"));
    conexao().setFixedClock(mirvo::test::nucleo::kRelogio);
    classifica(QStringLiteral("003405122025A"));
    classifica(QStringLiteral("003405122025B"));
    EstornoUltimaClassificacao estorno(nucleo());
    operador().clear();

    // Declined: nothing changes.
    operador().answerNext(false);
    estorno.bEstornoClick(hoje());
    EXPECT_EQ(operador().texts(), QStringList{kConfirma});
    EXPECT_EQ(operador().shown()[0].form, Form::Confirmation);
    EXPECT_EQ(estado(34), QStringLiteral("1/1"));

    // The newest classification of side A, then the other side of the same carcass in descending sequence.
    QStringList estados;
    for (int i = 0; i < 3; ++i) {
        operador().answerNext(true);
        estorno.bEstornoClick(hoje());
        EXPECT_FALSE(conexao().inTransaction());
        estados << estado(34) + QLatin1Char(' ') + estado(33);
    }
    // Both sides of 34 (same time: either first), then 33, one side per click.
    EXPECT_TRUE(estados[0] == QStringLiteral("0/1 1/0") || estados[0] == QStringLiteral("1/0 1/0"))
        << estados[0].toStdString();
    EXPECT_EQ(estados[1], QStringLiteral("0/0 1/0"));
    EXPECT_EQ(estados[2], QStringLiteral("0/0 0/0"));

    // Nothing left: the notice, and the lists still refreshed.
    operador().clear();
    estorno.bEstornoClick(hoje());
    EXPECT_EQ(operador().texts(), QStringList{kNada});
    EXPECT_EQ(operador().shown()[0].fontSize, 12);
    EXPECT_TRUE(nucleo().dados.CDS_CarcacasClassificadas.isActive());
    EXPECT_TRUE(nucleo().dados.Q_UltimaClassificacao.isActive());
}

TEST_P(Estorno, TheOtherKindOfTerminalsClassificationsAreNotListed)
{
    classifica(QStringLiteral("003505122025A"));
    // Another terminal's (DIF) classification is the newest, but this terminal only sees its own kind.
    executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, CLASSIFICADO_DIF = 1 "
                           "WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 36"));
    EstornoUltimaClassificacao estorno(nucleo());
    operador().clear();
    operador().answerNext(true);
    estorno.bEstornoClick(hoje());
    EXPECT_EQ(coluna(35, QStringLiteral("CLASSIFICADO")).toInt(), 0);
    EXPECT_EQ(coluna(36, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    operador().clear();
    estorno.bEstornoClick(hoje());
    EXPECT_EQ(operador().texts(), QStringList{kNada});
}

TEST_P(Estorno, ServerErrorLeavesAfterTheRefresh)
{
    classifica(QStringLiteral("003505122025A"));
    nucleo().AbreEnderecos(hoje());
    nucleo().dados.cds_Endereco.last();
    const QVariant endereco = nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    // The database refuses the reversal's writes.
    recusaEscrita(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE"), QStringLiteral("UPDATE"),
                  QStringLiteral("estorno recusado"));
    EstornoUltimaClassificacao estorno(nucleo());
    operador().clear();
    operador().answerNext(true);
    try {
        estorno.bEstornoClick(hoje());
        ADD_FAILURE() << "the routine's error must leave the click";
    } catch (const mirvo::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("estorno recusado"))) << e.message().toStdString();
    }
    EXPECT_FALSE(conexao().inTransaction());
    EXPECT_EQ(coluna(35, QStringLiteral("CLASSIFICADO")).toInt(), 1);
    // The address list was reopened and stands on the address it stood on.
    EXPECT_EQ(nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")), endereco);
    EXPECT_TRUE(nucleo().dados.CDS_Camara.isActive());
}

TEST_P(Estorno, OnlyTheConfirmedRowIsReversedAndOnlyWhileItIsStillTheLatest)
{
    classifica(QStringLiteral("003405122025A"));
    // Every text the reversal shows, with whether a transaction was open at that moment.
    QStringList emTransacao;
    std::function<void()> enquantoPergunta;
    operador().whenShown([&](const mirvo::host::ScriptedOperatorInteraction::Shown& mostrado) {
        if (conexao().inTransaction())
            emTransacao << mostrado.text;
        if (mostrado.text == kConfirma && enquantoPergunta)
            enquantoPergunta();
    });
    // Another station, a minute later, on its own connection.
    std::unique_ptr<mirvo::db::Connection> outra = banco().connect();
    outra->setFixedClock(mirvo::test::nucleo::kRelogio.addSecs(60));
    outra->setSessionCompany(1);
    EstornoUltimaClassificacao estorno(nucleo());

    struct Caso
    {
        const char* nome;
        int sequencia;
        const char* banda;
        const char* marca;
        const char* classifica;
    };
    const Caso casos[] = {
        {"another carcass classified", 36, "A", "CLASSIFICADO",
         "CLASSIFICADO = 1, DATA_CLASSIFICACAO = SYSDATE"},
        {"the other band classified", 34, "B", "CLASSIFICADO_BANDA_B",
         "CLASSIFICADO_BANDA_B = 1, DATA_CLASS_BANDA_B = SYSDATE"},
    };
    const QString registro34 = coluna(34, QStringLiteral("ID_REGISTRO_ABATE")).toString();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString registro = coluna(caso.sequencia, QStringLiteral("ID_REGISTRO_ABATE")).toString();
        const QString antes34 = estado(34);
        enquantoPergunta = [&] {
            mirvo::test::sql::executa(*outra, QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET %1 WHERE "
                                                             "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %2")
                                                  .arg(QLatin1String(caso.classifica))
                                                  .arg(caso.sequencia));
            // The window's refresh reopens the list meanwhile, on the other station's row.
            nucleo().dados.CDS_CarcacasClassificadas.close();
            nucleo().dados.CDS_CarcacasClassificadas.open();
        };
        operador().clear();
        operador().answerNext(true);
        estorno.bEstornoClick(hoje());
        enquantoPergunta = nullptr;

        // Nothing reversed: side A of 34 (the row asked about) and what the other station classified stay.
        EXPECT_EQ(operador().texts(), (QStringList{kConfirma, kMudou}));
        ASSERT_EQ(operador().shown().size(), 2u);
        EXPECT_EQ(operador().shown()[1].form, Form::StationMessage);
        EXPECT_EQ(operador().shown()[1].fontSize, 12);
        EXPECT_FALSE(conexao().inTransaction());
        EXPECT_EQ(coluna(34, QStringLiteral("CLASSIFICADO")).toInt(), 1);
        EXPECT_EQ(coluna(caso.sequencia, QLatin1String(caso.marca)).toInt(), 1);
        // The list was refreshed: the other station's row is the latest now.
        const mirvo::db::CachedDataSet& lista = nucleo().dados.CDS_CarcacasClassificadas;
        EXPECT_EQ(lista.value(QStringLiteral("ID_REGISTRO_ABATE")).toString(), registro);
        EXPECT_EQ(lista.value(QStringLiteral("BANDA")).toString(), QLatin1String(caso.banda));

        // Nothing changes during the next question: the row it asked about, the other station's, is undone.
        operador().clear();
        operador().answerNext(true);
        estorno.bEstornoClick(hoje());
        EXPECT_EQ(operador().texts(), QStringList{kConfirma});
        EXPECT_EQ(estado(34), antes34);
        EXPECT_EQ(coluna(caso.sequencia, QLatin1String(caso.marca)).toInt(), 0);
        EXPECT_EQ(lista.value(QStringLiteral("ID_REGISTRO_ABATE")).toString(), registro34);
    }
    // The normal path once more: side A of 34 goes; then nothing is left.
    operador().clear();
    operador().answerNext(true);
    estorno.bEstornoClick(hoje());
    EXPECT_EQ(coluna(34, QStringLiteral("CLASSIFICADO")).toInt(), 0);
    operador().clear();
    estorno.bEstornoClick(hoje());
    EXPECT_EQ(operador().texts(), QStringList{kNada});
    EXPECT_TRUE(emTransacao.isEmpty()) << emTransacao.join(QLatin1Char('|')).toStdString();
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(Estorno);
