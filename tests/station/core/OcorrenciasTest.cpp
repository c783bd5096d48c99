// The pending quality occurrences: pairs of band and occurrence added once, removed once in removal mode.
#include "NucleoPlanta.h"

#include "station/core/OcorrenciasQualidade.h"
#include "support/QtPrinters.h"

using mirvo::station::OcorrenciasQualidade;
using mirvo::test::nucleo::NucleoTeste;

namespace {

class Ocorrencias : public NucleoTeste
{
protected:
    // Walks cds_OcorrenciaQualidade from first row to eof and returns one trimmed "BANDA/CODIGO"
    // string per row, in row order. An inactive list returns an empty list, so a closed dataset
    // reads as nothing pending. The cursor is left at eof, so any caller that needs a current row
    // must reposition it.
    QStringList pendentes()
    {
        QStringList linhas;
        auto& lista = nucleo().dados.cds_OcorrenciaQualidade;
        if (!lista.isActive())
            return linhas;
        for (lista.first(); !lista.eof(); lista.next())
            linhas << lista.value(QStringLiteral("BANDA")).toString().trimmed() + QLatin1Char('/') +
                          lista.value(QStringLiteral("CODIGO")).toString().trimmed();
        return linhas;
    }
    // Adiciona receives no band, so the helper stores the band in estado.banda first. Adiciona's
    // result is passed through unchanged.
    bool adiciona(OcorrenciasQualidade& o, const QString& banda, int id, const QString& codigo)
    {
        nucleo().estado.banda = banda;
        return o.Adiciona(id, codigo);
    }
};

TEST_P(Ocorrencias, AddedOncePerBandAndRemovedOnceInRemovalMode)
{
    OcorrenciasQualidade o(nucleo());
    nucleo().dados.cds_OcorrenciaQualidade.close(); // a closed list opens empty
    // Outside removal mode, each accepted addition returns false. HEMATOMA is kept separately for
    // bands A, B and AB, and code 1 is reused for ABSCESSO, so four distinct band/code pairs are
    // stored.
    EXPECT_FALSE(adiciona(o, QStringLiteral("A"), 1, QStringLiteral("HEMATOMA")));
    EXPECT_FALSE(adiciona(o, QStringLiteral("B"), 1, QStringLiteral("HEMATOMA")));
    EXPECT_FALSE(adiciona(o, QStringLiteral("AB"), 1, QStringLiteral("HEMATOMA")));
    EXPECT_FALSE(adiciona(o, QStringLiteral("A"), 3, QStringLiteral("ABSCESSO")));
    EXPECT_TRUE(operador().shown().empty());
    EXPECT_EQ(pendentes(), (QStringList{QStringLiteral("A/HEMATOMA"), QStringLiteral("B/HEMATOMA"),
                                        QStringLiteral("AB/HEMATOMA"), QStringLiteral("A/ABSCESSO")}));

    // The same pair again is refused.
    EXPECT_FALSE(adiciona(o, QStringLiteral("B"), 1, QStringLiteral("HEMATOMA")));
    // A refused duplicate shows exactly one message in font size 10 and leaves all four rows in
    // place.
    ASSERT_EQ(operador().shown().size(), 1u);
    EXPECT_EQ(operador().shown()[0].text,
              QStringLiteral("Operação não permitida! Já adicionado a ocorrência HEMATOMA "
                             "para a banda B. Por favor verifique. "));
    EXPECT_EQ(operador().shown()[0].fontSize, 10);
    EXPECT_EQ(pendentes().size(), 4);

    // Removal mode: the pair goes, and the mode ends after one attempt, found or not.
    nucleo().estado.ModoExclusaoOcorrenciaAtivo = true;
    // In removal mode the matching pair B/HEMATOMA is deleted, the call returns true, and the
    // other three rows keep their order.
    EXPECT_TRUE(adiciona(o, QStringLiteral("B"), 1, QStringLiteral("HEMATOMA")));
    EXPECT_EQ(pendentes(), (QStringList{QStringLiteral("A/HEMATOMA"), QStringLiteral("AB/HEMATOMA"),
                                        QStringLiteral("A/ABSCESSO")}));
    // Messages are cleared so the next check sees only the message from the following call.
    operador().clear();
    // B/ABSCESSO was never added, so this call returns true, shows the not-located message and
    // removes nothing; three rows remain.
    EXPECT_TRUE(adiciona(o, QStringLiteral("B"), 3, QStringLiteral("ABSCESSO")));
    EXPECT_EQ(operador().texts(),
              QStringList{QStringLiteral("Operação não permitida! Não localizado a Ocorrência "
                                         "ABSCESSO para a banda B. Por favor verifique. ")});
    EXPECT_EQ(pendentes().size(), 3);

    // "-" removes the grid's current row.
    nucleo().estado.ModoExclusaoOcorrenciaAtivo = false;
    // pendentes() left the cursor at eof, so first() puts A/HEMATOMA under the cursor for Remove.
    nucleo().dados.cds_OcorrenciaQualidade.first();
    o.Remove();
    EXPECT_EQ(pendentes(), (QStringList{QStringLiteral("AB/HEMATOMA"), QStringLiteral("A/ABSCESSO")}));
}

} // namespace

// The TEST_P cases of this fixture run only through this instantiation.
MIRVO_INSTANTIATE_FOR_ENGINES(Ocorrencias);
