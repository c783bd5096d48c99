/*
 * Tests two datasets of TClassificacaoFinalDados against demo plants. ParametrosSql opens
 * Q_Parametros for the session company on the shared plant and checks the defaults the query
 * supplies for null columns. It also checks that the row disappears without a label layout, and
 * that the readers give null, 0 or empty while the dataset is closed or empty. PortasImpressoras
 * builds a plant of its own and keeps a second connection, so another station can change the
 * balance row between this station's read and its post. It checks the provider flags of
 * cdsParametroBalanca and that a post is refused only when the second printer port changed.
 */
#include "ListasPlanta.h"

#include "database/CachedDataSet.h"
#include "station/core/ClassificacaoFinalDados.h"

#include "support/QtPrinters.h"

using namespace mirvo;
using namespace mirvo::test::listas;
namespace sql = mirvo::station::sql;

namespace {

class ParametrosSql : public ListasSqlTeste
{
protected:
    // EMPRESA is bound as text, through QString::number, and must be set before open; reopening
    // re-reads with the same binding.
    void abreParametros(station::TClassificacaoFinalDados& dados)
    {
        dados.Q_Parametros.setParameter(QStringLiteral("EMPRESA"), QString::number(empresa()));
        dados.Q_Parametros.open();
    }
};

TEST_P(ParametrosSql, ReadsTheCompanysParametersWithTheirDefaults)
{
    // Nulls two columns so that what follows reads the query's defaults: a null
    // QUANTIDADE_ETIQUETAS reads as 1, and TOLERANCIA_MES reads as 0 while still not null, so the
    // 0 comes from the query and not from ParametroInteiro.
    executa(
        QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET QUANTIDADE_ETIQUETAS = NULL, TOLERANCIA_MES = NULL "
                       "WHERE CODIGO_EMPRESA = :EMPRESA"),
        parametros({{"EMPRESA", empresa()}}));
    station::TClassificacaoFinalDados dados(conexao());
    abreParametros(dados);
    ASSERT_EQ(dados.Q_Parametros.recordCount(), 1);
    EXPECT_EQ(dados.ParametroInteiro(QStringLiteral("QUANTIDADE_ETIQUETAS")), 1);
    EXPECT_EQ(dados.ParametroInteiro(QStringLiteral("TOLERANCIA_MES")), 0);
    EXPECT_FALSE(dados.Parametro(QStringLiteral("TOLERANCIA_MES")).isNull());
    EXPECT_EQ(dados.ParametroInteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")), 1);
    EXPECT_EQ(dados.ParametroInteiro(QStringLiteral("LAYOUT_ATIVO")), 1);
    EXPECT_EQ(dados.ParametroTexto(QStringLiteral("METODO_IDENTIFICA_ANIMAL_ABATE")), QStringLiteral("E"));
    EXPECT_EQ(dados.ParametroTexto(QStringLiteral("ponto_desclass_cronologia")), QStringLiteral("FIN"));
    EXPECT_EQ(dados.ParametroTexto(QStringLiteral("DESCR_QUAL_PADRAO_CARCACA")),
              QStringLiteral("3 - MEDIANA"));
    // The API name is compared with a direct join on the same tables rather than a fixed text; the
    // check on the next line keeps this from passing when both sides are empty.
    EXPECT_EQ(dados.ParametroTexto(QStringLiteral("DESC_API_CLASS_AUTO_CARCACA")),
              escalar(QStringLiteral(
                          "SELECT I.NOME FROM MIRVO_MAT.INTEGRACAO_API I INNER JOIN MIRVO_PEC.PARAMETROS "
                          "P ON P.ID_API_CLASS_AUTO_CARCACA = I.ID_INTEGRACAO_API WHERE "
                          "P.CODIGO_EMPRESA = :EMPRESA"),
                      parametros({{"EMPRESA", empresa()}}))
                  .toString());
    EXPECT_FALSE(dados.ParametroTexto(QStringLiteral("DESC_API_CLASS_AUTO_CARCACA")).isEmpty());

    // Without a grading API or a default quality the parameters are still there.
    executa(QStringLiteral(
                "UPDATE MIRVO_PEC.PARAMETROS SET ID_API_CLASS_AUTO_CARCACA = 0, ID_QUALIDADE_CARCACA_IA "
                "= NULL WHERE CODIGO_EMPRESA = :EMPRESA"),
            parametros({{"EMPRESA", empresa()}}));
    // Closing and reopening is what makes the dataset see the update just executed; without it the
    // earlier row would still be read.
    dados.Q_Parametros.close();
    dados.Q_Parametros.open();
    ASSERT_EQ(dados.Q_Parametros.recordCount(), 1);
    // With no API (id 0) and no default quality, the row still comes back with empty descriptions,
    // so these lookups never filter the parameter row out.
    EXPECT_EQ(dados.ParametroTexto(QStringLiteral("DESC_API_CLASS_AUTO_CARCACA")), QString());
    EXPECT_EQ(dados.ParametroTexto(QStringLiteral("DESCR_QUAL_PADRAO_CARCACA")), QString());
    // A column the update did not touch keeps its value after the reopen.
    EXPECT_EQ(dados.ParametroInteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")), 1);
}

// A company without a classification label layout has no row: every parameter reads as 0 or empty, as
// it does while the parameters are closed.
TEST_P(ParametrosSql, WithoutALabelLayoutEveryParameterIsZeroOrEmpty)
{
    // The column names are taken while the row is open, so both loops below cover every column the
    // query returns.
    station::TClassificacaoFinalDados dados(conexao());
    abreParametros(dados);
    ASSERT_EQ(dados.Q_Parametros.recordCount(), 1);
    const QStringList colunas = dados.Q_Parametros.fieldNames();
    // 32 columns; adding a column to the query changes this count and widens both loops at once.
    ASSERT_EQ(colunas.size(), 32);
    // Closed before the loop: a closed dataset must answer null and 0 for every name, just as the
    // empty one does further down.
    dados.Q_Parametros.close();
    for (const QString& coluna : colunas) {
        EXPECT_TRUE(dados.Parametro(coluna).isNull()) << "closed: " << coluna.toStdString();
        EXPECT_EQ(dados.ParametroInteiro(coluna), 0) << "closed: " << coluna.toStdString();
    }

    // Nulling the label layout makes the query return no row (checked next), which is the case the
    // test is named after.
    executa(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET LAYOUT_ETIQUETA_CLASSIFICACAO = NULL WHERE "
                           "CODIGO_EMPRESA = :EMPRESA"),
            parametros({{"EMPRESA", empresa()}}));
    dados.Q_Parametros.open();
    EXPECT_TRUE(dados.Q_Parametros.isEmpty());
    for (const QString& coluna : colunas) {
        SCOPED_TRACE(coluna.toStdString());
        EXPECT_TRUE(dados.Parametro(coluna).isNull());
        EXPECT_EQ(dados.ParametroInteiro(coluna), 0);
        EXPECT_EQ(dados.ParametroTexto(coluna), QString());
    }
}

// ---- The workstation's printer ports: written at once, and never over a second printer port another
// station changed meanwhile

class PortasImpressoras : public testing::TestWithParam<test::TestEngine>
{
protected:
    // A plant of its own, with workstation CLASSIF-PORTAS and ports LPT1 and LPT2. outra_ is a
    // second connection on the same database and stands for another station.
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        db::demo::DemoPlantOptions o;
        o.workstation = QStringLiteral("CLASSIF-PORTAS");
        o.todayRecords = 10;
        o.otherCompanyRecords = 5;
        o.printerPort1 = QStringLiteral("LPT1");
        o.printerPort2 = QStringLiteral("LPT2");
        planta_ = constroiPlanta(GetParam(), o);
        outra_ = planta_.banco->connect();
    }

    // The row as another station sees it.
    QVariantMap linha()
    {
        // Reads through outra_, so this is the committed row another station would see. It gives
        // an empty map unless exactly one row is found, so a later comparison fails rather than
        // indexing nothing.
        const Resultado r =
            abre(*outra_, sql::qryParametroBalanca(),
                 parametros({{"CODIGO_EMPRESA", 1}, {"ESTACAO", QStringLiteral("CLASSIF-PORTAS")}}));
        return r.linhas.size() == 1 ? r.linhas[0] : QVariantMap();
    }

    void abrePortas(station::TClassificacaoFinalDados& dados)
    {
        // Company 1 and CLASSIF-PORTAS match the keys linha() reads, so both sides look at the
        // same row.
        dados.cdsParametroBalanca.setParameter(QStringLiteral("CODIGO_EMPRESA"), 1);
        dados.cdsParametroBalanca.setParameter(QStringLiteral("ESTACAO"), QStringLiteral("CLASSIF-PORTAS"));
        dados.cdsParametroBalanca.open();
    }

    PlantaPropria planta_;
    std::unique_ptr<db::Connection> outra_;
};

TEST_P(PortasImpressoras, ComparesOnlyTheSecondPortWithTheValueRead)
{
    station::TClassificacaoFinalDados dados(*planta_.conexao);
    abrePortas(dados);
    ASSERT_EQ(dados.cdsParametroBalanca.recordCount(), 1);
    using db::ProviderFlags;
    // Only the key and PORTA_IMPRESSORA_2 are in the WHERE: an update matches the row only if port
    // 2 still holds the value read. Port 1 and the printer count are written without being
    // compared.
    const std::pair<const char*, ProviderFlags> flags[] = {
        {"ID_PARAMETRO_BALANCA", ProviderFlags(db::pfInUpdate | db::pfInWhere | db::pfInKey)},
        {"PORTA_IMPRESSORA_1", ProviderFlags(db::pfInUpdate)},
        {"QTDE_IMPRESSORAS_ESTACAO", ProviderFlags(db::pfInUpdate)},
        {"PORTA_IMPRESSORA_2", ProviderFlags(db::pfInUpdate | db::pfInWhere)},
    };
    for (const auto& [campo, esperado] : flags)
        EXPECT_EQ(dados.cdsParametroBalanca.fieldByName(QLatin1String(campo)).providerFlags().toInt(),
                  esperado.toInt())
            << campo;
}

TEST_P(PortasImpressoras, AChoiceIsWrittenAtOnceUnlessTheSecondPortChangedMeanwhile)
{
    struct Caso
    {
        const char* mudancaDaOutra; // what another station changed after the row was read
        const char* campo;          // what this station chooses
        const char* valor;
        bool aceita;
    };
    // The first two cases have no interference. In the third and fourth the other station changes
    // columns outside the WHERE, and the post still succeeds and keeps that change. In the last
    // two, port 2 changes, even to NULL, so the WHERE matches nothing and the post is refused.
    const Caso casos[] = {
        {nullptr, "PORTA_IMPRESSORA_1", "COM1", true},
        {nullptr, "PORTA_IMPRESSORA_2", "", true},
        {"PORTA_IMPRESSORA_1 = 'LPT3'", "PORTA_IMPRESSORA_2", "COM2", true},
        {"QTDE_IMPRESSORAS_ESTACAO = 1", "PORTA_IMPRESSORA_1", "COM3", true},
        {"PORTA_IMPRESSORA_2 = 'COM2'", "PORTA_IMPRESSORA_1", "COM1", false},
        {"PORTA_IMPRESSORA_2 = NULL", "PORTA_IMPRESSORA_1", "PRN", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << (c.mudancaDaOutra ? c.mudancaDaOutra : "nothing") << "; "
                                        << c.campo << " := " << c.valor);
        // Resets the row through the other connection at the start of every case, so no case
        // depends on what an earlier one wrote.
        executa(*outra_,
                QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = 'LPT1', "
                               "PORTA_IMPRESSORA_2 = 'LPT2', QTDE_IMPRESSORAS_ESTACAO = 2 WHERE ESTACAO = "
                               "'CLASSIF-PORTAS'"));
        station::TClassificacaoFinalDados dados(*planta_.conexao);
        QStringList recusas;
        // Collects each refusal and skips it, so a refused change stays pending in the dataset
        // instead of being dropped.
        dados.cdsParametroBalanca.onReconcileError = [&](db::CachedDataSet&, const db::ReconcileError& e) {
            recusas << e.message;
            return db::ReconcileAction::Skip;
        };
        abrePortas(dados);
        if (c.mudancaDaOutra)
            executa(*outra_, QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET %1 WHERE ESTACAO = "
                                            "'CLASSIF-PORTAS'")
                                 .arg(QLatin1String(c.mudancaDaOutra)));
        // Read after the other station's change and before this station's post: the baseline both
        // outcomes are compared against.
        const QVariantMap daOutra = linha();

        dados.cdsParametroBalanca.edit();
        dados.cdsParametroBalanca.setValue(QLatin1String(c.campo), QString::fromLatin1(c.valor));
        dados.cdsParametroBalanca.post(); // applies at once

        const QVariantMap depois = linha();
        if (c.aceita) {
            EXPECT_EQ(recusas, QStringList());
            // No pending change left means the post reached the database and cleared its log.
            EXPECT_EQ(dados.cdsParametroBalanca.changeCount(), 0);
            // An empty choice is no port at all.
            QVariantMap esperado = daOutra;
            // An empty choice is expected as a typed string null. For example, case two sets port
            // 2 to "", and the row must then hold NULL, not an empty string.
            esperado.insert(QLatin1String(c.campo), *c.valor ? QVariant(QString::fromLatin1(c.valor))
                                                             : db::typedNull(db::FieldType::String));
            EXPECT_EQ(depois, esperado);
        } else {
            // The refusal carries this message from the update that matched no row.
            EXPECT_EQ(recusas,
                      QStringList{QStringLiteral("Registro não encontrado ou alterado por outro usuário")});
            // The refused edit is still pending, one change, and the row keeps the other station's
            // values.
            EXPECT_EQ(dados.cdsParametroBalanca.changeCount(), 1);
            EXPECT_EQ(depois, daOutra);
        }
    }
}

// Each fixture runs once per test engine, with the engine as the test parameter.
MIRVO_INSTANTIATE_FOR_ENGINES(ParametrosSql);
MIRVO_INSTANTIATE_FOR_ENGINES(PortasImpressoras);

} // namespace
