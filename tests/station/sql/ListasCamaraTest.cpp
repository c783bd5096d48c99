/*
 * Tests the chamber and storage-address statements against planted data, once per database engine.
 * CamaraSql opens Q_Endereco for the session company's day, and each test reads the returned
 * Resultado by column name. The release test changes the data inside a savepoint for each case and
 * rolls back afterwards, so every case sees the planted state. The panel test binds Q_Camara's
 * parameters for each case and checks both the counted room and the remaining room.
 */
#include "ListasPlanta.h"

#include "support/QtPrinters.h"

using namespace mirvo;
using namespace mirvo::test::listas;
namespace sql = mirvo::station::sql;

namespace {

// Company 1's chambers: 01 (addresses 1 to 10) and 02 (11 to 22; 22 inactive) were released yesterday,
// the seizure chamber 03 (23 to 28) was not, chamber 04 is inactive. Today's carcasses 1 to 20 are
// stored at address 1, 21 to 30 at address 2 (both halves); the history stores older days there too.
class CamaraSql : public ListasSqlTeste
{
protected:
    // Opens Q_Endereco for the session company and today's slaughter date. Every address-list test
    // goes through here, so all of them count today's carcasses only.
    Resultado enderecos()
    {
        return abre(sql::Q_Endereco(), parametros({{"CODIGO_EMPRESA", empresa()}, {"DATA_ABATE", hoje()}}));
    }

    // Builds an inclusive range of ids in ascending order. For example, faixa(23, 28) gives 23,
    // 24, 25, 26, 27, 28. It returns an empty list when de is greater than ate.
    static QList<qint64> faixa(qint64 de, qint64 ate)
    {
        QList<qint64> ids;
        for (qint64 id = de; id <= ate; ++id)
            ids << id;
        return ids;
    }
};

// Converts a result column to integers in row order, so id lists compare directly with faixa. A
// value that is not numeric becomes 0 through toLongLong.
QList<qint64> inteiros(const QVariantList& valores)
{
    QList<qint64> out;
    for (const QVariant& v : valores)
        out << v.toLongLong();
    return out;
}

TEST_P(CamaraSql, ListsTheAddressesWithRoomOfReleasedChambersInFillOrder)
{
    const Resultado r = enderecos();
    EXPECT_EQ(r.colunas, (QStringList{QStringLiteral("ID_CAMARA"), QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                                      QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                                      QStringLiteral("SEQUENCIA_ARMAZENAGEM"), QStringLiteral("CAPACIDADE"),
                                      QStringLiteral("ENDERECADO")}));
    // Expects addresses 1 to 21 in ascending order. Chambers 01 and 02 are released and address 22
    // is inactive. The seizure chamber 03 was not released and chamber 04 is inactive, so none of
    // their addresses appear.
    EXPECT_EQ(inteiros(r.coluna(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))), faixa(1, 21));
    ASSERT_EQ(r.linhas.size(), 21u);
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("C01-T01"));
    // Only today's carcasses take room, each once (its band A address).
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("ENDERECADO")).toInt(), 20);
    // Address 2 holds carcasses 21 to 30. Each is counted once, by its band A address, which gives
    // 10.
    EXPECT_EQ(r.linhas[1].value(QStringLiteral("ENDERECADO")).toInt(), 10);
    EXPECT_EQ(r.linhas[2].value(QStringLiteral("ENDERECADO")).toInt(), 0);
    // The capacity comes from the chamber, as the "full at address 1" case below shows by changing
    // MIRVO_MAT.CAMARA.
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("CAPACIDADE")).toInt(), 700);
    // The 21st row belongs to chamber 02, after chamber 01's ten addresses.
    EXPECT_EQ(r.linhas[20].value(QStringLiteral("ID_CAMARA")).toInt(), 2);
}

TEST_P(CamaraSql, AChamberTakesCarcassesWhenItsLatestOtherDayWasReleasedOrItHasNone)
{
    struct Caso
    {
        const char* situacao;
        QStringList ajustes;
        QList<qint64> enderecos;
    };
    const QString ontem = QStringLiteral("DATA_ABATE = :ONTEM");
    // Each case lists the statements that change the planted data and the addresses Q_Endereco
    // must then return. With capacity 20, address 1 (20 stored) drops out while address 2 (10
    // stored) stays, so room is judged per address against the chamber's capacity. The last case
    // removes one address and the whole of chamber 02.
    const Caso casos[] = {
        {"as built: chamber 03 held yesterday", {}, faixa(1, 21)},
        {"chamber 03 released yesterday",
         {QStringLiteral(
              "UPDATE MIRVO_PEC.HISTORICO_ABERTURA_CAMARA SET LIBERADA = 1 WHERE ID_CAMARA = 3 AND ") +
          ontem},
         faixa(1, 21) + faixa(23, 28)},
        {"chamber 03 opened only today",
         {QStringLiteral(
             "DELETE FROM MIRVO_PEC.HISTORICO_ABERTURA_CAMARA WHERE ID_CAMARA = 3 AND DATA_ABATE <> "
             ":HOJE")},
         faixa(1, 21) + faixa(23, 28)},
        {"chamber 01 held yesterday, released the days before",
         {QStringLiteral(
              "UPDATE MIRVO_PEC.HISTORICO_ABERTURA_CAMARA SET LIBERADA = 0 WHERE ID_CAMARA = 1 AND ") +
          ontem},
         faixa(11, 21)},
        {"chamber 01 full at address 1 only",
         {QStringLiteral("UPDATE MIRVO_MAT.CAMARA SET CAPACIDADE = 20 WHERE ID_CAMARA = 1")},
         faixa(2, 21)},
        {"address 5 deactivated, chamber 02 deactivated",
         {QStringLiteral(
              "UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET ATIVO = 0 WHERE ID_ENDERECO_ALMOXARIFADO = 5"),
          QStringLiteral("UPDATE MIRVO_MAT.CAMARA SET ATIVO = 0 WHERE ID_CAMARA = 2")},
         QList<qint64>{1, 2, 3, 4, 6, 7, 8, 9, 10}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        // The savepoint lets the rollback at the end of the loop undo this case's changes. Every
        // case therefore starts from the planted data, not from the previous case's state.
        conexao().execute(QStringLiteral("SAVEPOINT SITUACAO"));
        for (const QString& ajuste : c.ajustes) {
            QVariantMap valores;
            // Binds only the named dates the statement text uses: ONTEM is yesterday and HOJE is
            // today.
            if (ajuste.contains(QLatin1String(":ONTEM")))
                valores.insert(QStringLiteral("ONTEM"), hoje().addDays(-1));
            if (ajuste.contains(QLatin1String(":HOJE")))
                valores.insert(QStringLiteral("HOJE"), hoje());
            executa(ajuste, valores);
        }
        EXPECT_EQ(inteiros(enderecos().coluna(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))), c.enderecos);
        conexao().execute(QStringLiteral("ROLLBACK TO SAVEPOINT SITUACAO"));
    }
}

// The chamber panel of an address: halves count as half a carcass where the plant classifies halves.
TEST_P(CamaraSql, ThePanelCountsTheChambersCarcassesOfTheDay)
{
    // Carcass 30 has only its band A stored yet.
    executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO_B = NULL WHERE "
                           "CRACHA = '0030/30' AND CODIGO_EMPRESA = :EMPRESA AND DATA_ABATE = :HOJE"),
            parametros({{"EMPRESA", empresa()}, {"HOJE", hoje()}}));
    // One case per address and counting mode. porBanda is bound as utiliza_desclassificacao_banda.
    struct Caso
    {
        int endereco;
        int porBanda; // utiliza_desclassificacao_banda
        const char* camara;
        int capacidade;
        double enderecado;
    };
    // With halves counted, address 2 gives 30 band A halves plus 29 band B halves (carcass 30's
    // band B was cleared above): 59 × 0.5 = 29.5. Counted whole, only the 30 band A addresses
    // count. Address 7 gives the same result because the panel counts the whole chamber.
    const Caso casos[] = {
        {2, 1, "1 - RESFRIAMENTO 01", 700, 29.5}, // 30 halves A and 29 halves B
        {7, 1, "1 - RESFRIAMENTO 01", 700, 29.5}, // any address of the chamber
        {2, 0, "1 - RESFRIAMENTO 01", 700, 30.0}, // whole carcasses: band A addresses only
        {11, 1, "2 - RESFRIAMENTO 02", 700, 0.0}, {23, 0, "3 - SEQUESTRO", 120, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "endereço " << c.endereco << ", por banda " << c.porBanda);
        const Resultado r = abre(sql::Q_Camara(), parametros({{"data_abate", hoje()},
                                                              {"utiliza_desclassificacao_banda", c.porBanda},
                                                              {"id_endereco_almoxarifado", c.endereco}}));
        ASSERT_EQ(r.linhas.size(), 1u);
        const QVariantMap& l = r.linhas[0];
        EXPECT_EQ(l.value(QStringLiteral("CAMARA")).toString(), QString::fromUtf8(c.camara));
        EXPECT_EQ(l.value(QStringLiteral("CAPACIDADE")).toInt(), c.capacidade);
        EXPECT_DOUBLE_EQ(l.value(QStringLiteral("ENDERECADO")).toDouble(), c.enderecado);
        // RESTANTE must be capacity minus the count, e.g. 700 − 29.5 = 670.5.
        EXPECT_DOUBLE_EQ(l.value(QStringLiteral("RESTANTE")).toDouble(), c.capacidade - c.enderecado);
    }
    // Another day's carcasses are not in today's panel.
    const Resultado amanha = abre(sql::Q_Camara(), parametros({{"data_abate", hoje().addDays(1)},
                                                               {"utiliza_desclassificacao_banda", 1},
                                                               {"id_endereco_almoxarifado", 2}}));
    // For another day the chamber row is still returned, only with nothing counted.
    ASSERT_EQ(amanha.linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(amanha.linhas[0].value(QStringLiteral("ENDERECADO")).toDouble(), 0.0);
    // An unknown address yields no row at all, not a row of zeros.
    EXPECT_TRUE(abre(sql::Q_Camara(), parametros({{"data_abate", hoje()},
                                                  {"utiliza_desclassificacao_banda", 1},
                                                  {"id_endereco_almoxarifado", 999}}))
                    .linhas.empty());
}

// Runs every CamaraSql test once per database engine.
MIRVO_INSTANTIATE_FOR_ENGINES(CamaraSql);

} // namespace
