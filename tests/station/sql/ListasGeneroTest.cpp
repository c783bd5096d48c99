/*
 * Tests the species and age-range lists of the final classification station. EspecieSql finds ids
 * by description and reads the lot's purchase order on its own, so Q_Especie's result can be
 * checked against it under each combination of the company's gender rules. DadosRegistrando
 * records every ApontaEscolha call of TClassificacaoFinalDados. The last test uses it to check
 * that a species choice reopens the age ranges only after the species list has finished opening,
 * and again on each later move.
 */
#include "ListasPlanta.h"

#include "database/CachedDataSet.h"
#include "station/core/ClassificacaoFinalDados.h"

#include "support/QtPrinters.h"

#include <algorithm>

using namespace mirvo;
using namespace mirvo::test::listas;
namespace sql = mirvo::station::sql;

namespace {

class EspecieSql : public ListasSqlTeste
{
protected:
    // Returns the id of today's first lot (SEQUENCIA = 1) for the session company.
    qint64 primeiroLote()
    {
        return escalar(QStringLiteral(
                           "SELECT ID_LOTE_ABATE FROM MIRVO_PEC.LOTE_ABATE WHERE DATA_ABATE = :DATA_ABATE "
                           "AND CODIGO_EMPRESA = :EMPRESA AND SEQUENCIA = 1"),
                       parametros({{"DATA_ABATE", hoje()}, {"EMPRESA", empresa()}}))
            .toLongLong();
    }

    // Returns the id of the species with this exact description. Descriptions are UTF-8, as in
    // "BÚFALO".
    qint64 especie(const char* descricao)
    {
        return escalar(
                   QStringLiteral("SELECT ID_ESPECIE_GADO FROM MIRVO_PEC.ESPECIE_GADO WHERE DESCRICAO = :D"),
                   parametros({{"D", QString::fromUtf8(descricao)}}))
            .toLongLong();
    }

    // Descriptions of the active species bought by the lot's purchase order, of one sex or of any.
    QStringList especiesDaOrdem(qint64 lote, const QString& sexo)
    {
        const Resultado r =
            abre(sql::Declaracao{QStringLiteral(
                                     "SELECT DISTINCT E.DESCRICAO, E.SEXO FROM MIRVO_PEC.LOTE_ABATE L "
                                     "INNER JOIN MIRVO_PEC.ITEM_ORDEM_COMPRA_GADO I ON "
                                     "I.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO INNER JOIN "
                                     "MIRVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO "
                                     "WHERE L.ID_LOTE_ABATE = :LOTE AND E.ATIVO = 1"),
                                 {}},
                 parametros({{"LOTE", lote}}));
        // Filters the sex in code; an empty sex keeps every species. The list is sorted because
        // Q_Especie's descriptions are compared against it in order.
        QStringList descricoes;
        for (const QVariantMap& linha : r.linhas)
            if (sexo.isEmpty() || linha.value(QStringLiteral("SEXO")).toString() == sexo)
                descricoes << linha.value(QStringLiteral("DESCRICAO")).toString();
        std::sort(descricoes.begin(), descricoes.end());
        return descricoes;
    }

    // Returns the DESCRICAO values in the statement's row order.
    QStringList descricoes(const Resultado& r)
    {
        QStringList out;
        for (const QVariant& v : r.coluna(QStringLiteral("DESCRICAO")))
            out << v.toString();
        return out;
    }
};

// Converts UTF-8 texts to a QStringList, so accented descriptions compare equal to the database's.
QStringList lista(std::initializer_list<const char*> textos)
{
    QStringList out;
    for (const char* t : textos)
        out << QString::fromUtf8(t);
    return out;
}

// Every active species when the company slaughters genders it did not buy, else the species of the
// lot's purchase order; with gender confirmation only those of the carcass's sex.
TEST_P(EspecieSql, OffersTheSpeciesOfTheCompanysRuleAndTheCarcassesSex)
{
    const qint64 lote = primeiroLote();
    // If the order bought every kind, both rules would give the same list and the cases could not
    // tell them apart.
    ASSERT_LT(especiesDaOrdem(lote, {}).size(), 5); // the order did not buy every kind
    struct Caso
    {
        int qualquerGenero; // ABATE_GENERO_NAO_NEGOCIADO
        int confirmaGenero; // CONFIRMAR_GENERO_CLAS_FINAL
        const char* sexo;
        QStringList esperadas; // when the company slaughters every gender
    };
    // With ABATE_GENERO_NAO_NEGOCIADO set, the answer is all five active species, or only those of
    // the carcass's sex when confirming. Without it, the expected list is read from the order at
    // run time, so those rows leave esperadas empty.
    const Caso casos[] = {
        {1, 0, "M", lista({"BOI", "BÚFALO", "NOVILHA", "TOURO INTEIRO", "VACA"})},
        {1, 0, "F", lista({"BOI", "BÚFALO", "NOVILHA", "TOURO INTEIRO", "VACA"})},
        {1, 1, "F", lista({"NOVILHA", "VACA"})},
        {1, 1, "M", lista({"BOI", "BÚFALO", "TOURO INTEIRO"})},
        {0, 0, "F", {}},
        {0, 1, "F", {}},
        {0, 1, "M", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "qualquer gênero " << c.qualquerGenero << ", confirma "
                                        << c.confirmaGenero << ", sexo " << c.sexo);
        // Applies to all PARAMETROS rows. The value stays set until the next case overwrites it.
        executa(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET ABATE_GENERO_NAO_NEGOCIADO = :V"),
                parametros({{"V", c.qualquerGenero}}));
        // Otherwise the order's species, of the carcass's sex when confirming.
        const QStringList esperadas =
            c.qualquerGenero
                ? c.esperadas
                : especiesDaOrdem(lote, c.confirmaGenero ? QString::fromLatin1(c.sexo) : QString());
        // CONFIRMAR_GENERO_CLAS_FINAL and SEXO are bound directly, so only
        // ABATE_GENERO_NAO_NEGOCIADO comes from the parameters table.
        const Resultado r =
            abre(sql::Q_Especie(), parametros({{"id_lote_abate", lote},
                                               {"CONFIRMAR_GENERO_CLAS_FINAL", c.confirmaGenero},
                                               {"SEXO", QString::fromLatin1(c.sexo)}}));
        EXPECT_EQ(descricoes(r), esperadas);
        EXPECT_TRUE(r.colunas.contains(QStringLiteral("ID_ESPECIE_GADO")));
        EXPECT_TRUE(r.colunas.contains(QStringLiteral("ID_GENERO")));
    }
}

// The age ranges of the species' gender; a gender without any listed range takes every range.
TEST_P(EspecieSql, ListsTheAgeRangesOfTheSpeciesGender)
{
    // Ids of all five age ranges, sorted.
    const QList<qint64> todas{1, 2, 3, 4, 5};
    // Returns the age-range ids Q_Idade gives for a species, sorted so that only the set matters.
    auto idades = [&](const char* descricao) {
        QList<qint64> ids;
        for (const QVariant& v : abre(sql::Q_Idade(), parametros({{"ID_ESPECIE", especie(descricao)}}))
                                     .coluna(QStringLiteral("ID_IDADE")))
            ids << v.toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(idades("NOVILHA"), (QList<qint64>{1, 2})); // young female: the first two ranges
    EXPECT_EQ(idades("BOI"), todas);                     // male: all five listed
    EXPECT_EQ(idades("BÚFALO"), todas);                  // buffalo: nothing listed, so every range

    // Removing the ranges of the heifer's gender leaves that gender with none listed, so it falls
    // back to every range.
    executa(QStringLiteral("DELETE FROM MIRVO_PEC.GENERO_IDADE WHERE ID_GENERO = (SELECT ID_GENERO FROM "
                           "MIRVO_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :ID)"),
            parametros({{"ID", especie("NOVILHA")}}));
    EXPECT_EQ(idades("NOVILHA"), todas);
    EXPECT_EQ(idades("VACA"), todas);
}

// ---- Choosing a species reopens the age ranges, but only once the species list has finished opening

class DadosRegistrando : public station::TClassificacaoFinalDados
{
public:
    using TClassificacaoFinalDados::TClassificacaoFinalDados;
    // Every ApontaEscolha call, in order, as text.
    QStringList eventos;

protected:
    // Records which list pointed at a choice. For species it is the chosen id; for ages it is the
    // species bound to them and how many ranges opened.
    void ApontaEscolha(db::CachedDataSet& lista) override
    {
        if (&lista == &cds_Especie)
            eventos << QStringLiteral("especie %1")
                           .arg(lista.value(QStringLiteral("ID_ESPECIE_GADO")).toLongLong());
        else if (&lista == &cds_Idade)
            eventos << QStringLiteral("idades %1 (%2 faixas)")
                           .arg(lista.parameter(QStringLiteral("ID_ESPECIE")).toLongLong())
                           .arg(lista.recordCount());
        else
            eventos << QStringLiteral("outra lista");
    }
};

TEST_P(EspecieSql, ScrollingTheSpeciesReopensTheAgesOnlyAfterTheListOpened)
{
    // Looks the ids up once, to build the expected event texts.
    const qint64 lote = primeiroLote();
    const qint64 boi = especie("BOI");
    const qint64 bufalo = especie("BÚFALO");
    const qint64 novilha = especie("NOVILHA");
    // The carcass being classified is a heifer (young female: two age ranges).
    executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ESPECIE = :E WHERE CRACHA = '0040/40' AND "
                           "CODIGO_EMPRESA = :EMPRESA"),
            parametros({{"E", novilha}, {"EMPRESA", empresa()}}));

    // Without the gender flags the first species is chosen. With both flags set, the record's
    // species is located instead.
    for (const bool localiza : {false, true}) {
        SCOPED_TRACE(localiza ? "species of the record located" : "first species");
        executa(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = :V, "
                               "CONFIRMAR_GENERO_CLAS_FINAL = :V"),
                parametros({{"V", localiza ? 1 : 0}}));
        DadosRegistrando dados(conexao());
        // EMPRESA is bound as text: the session company's number.
        dados.Q_Parametros.setParameter(QStringLiteral("EMPRESA"), QString::number(empresa()));
        dados.Q_Parametros.open();
        // The record set gets its statement here, before its parameters are bound.
        dados.PreparaConsultaRegistro();
        dados.cds_Registro.setParameter(QStringLiteral("DATA_ABATE"), hoje());
        dados.cds_Registro.setParameter(QStringLiteral("BANDA"), QStringLiteral("A"));
        dados.cds_Registro.setParameter(QStringLiteral("CRACHA"), QStringLiteral("0040"));
        dados.cds_Registro.setParameter(QStringLiteral("CODIGO_EMPRESA"), empresa());
        dados.cds_Registro.open();
        // Exactly one record must match: the heifer whose species the located case should choose.
        ASSERT_EQ(dados.cds_Registro.recordCount(), 1);

        dados.cds_Especie.setParameter(QStringLiteral("id_lote_abate"), lote);
        dados.cds_Especie.setParameter(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 0);
        dados.cds_Especie.setParameter(QStringLiteral("SEXO"), QStringLiteral("F"));
        dados.cds_Especie.open(); // every active species, BOI first
        // When located, the choice is NOVILHA with its two ranges; otherwise it is BOI with all
        // five.
        const qint64 escolhida = localiza ? novilha : boi;
        const int faixas = localiza ? 2 : 5;
        // Opening gives one choice followed by one age refresh, and nothing for the other rows
        // fetched.
        EXPECT_EQ(dados.eventos,
                  (QStringList{QStringLiteral("especie %1").arg(escolhida),
                               QStringLiteral("idades %1 (%2 faixas)").arg(escolhida).arg(faixas)}));
        // vAtualizarScroll is true once opening is done.
        EXPECT_TRUE(dados.vAtualizarScroll);

        // The operator moves to the next species: the ages follow.
        dados.eventos.clear();
        // first() fires a refresh even when the list already stands on BOI. next() then moves to
        // BÚFALO. Both give all five ranges.
        dados.cds_Especie.first();
        dados.cds_Especie.next();
        EXPECT_EQ(dados.eventos, (QStringList{QStringLiteral("idades %1 (5 faixas)").arg(boi),
                                              QStringLiteral("idades %1 (5 faixas)").arg(bufalo)}));

        // Reopened (a new lot, say): no age refresh while the list is opening, one after.
        dados.eventos.clear();
        // Reopening repeats the opening events exactly, with no refresh for the rows passed while
        // opening.
        dados.cds_Especie.close();
        dados.cds_Especie.open();
        EXPECT_EQ(dados.eventos,
                  (QStringList{QStringLiteral("especie %1").arg(escolhida),
                               QStringLiteral("idades %1 (%2 faixas)").arg(escolhida).arg(faixas)}));
        // The age list stays bound to the chosen species.
        EXPECT_EQ(dados.cds_Idade.parameter(QStringLiteral("ID_ESPECIE")).toLongLong(), escolhida);
    }
}

// Runs the species tests once per engine.
MIRVO_INSTANTIATE_FOR_ENGINES(EspecieSql);

} // namespace
