/*
 * Tests Q_Registro, the lookup of a record by badge prefix, band, company and date, and the
 * cds_Registro dataset that edits it. RegistroSql runs the query directly through helpers on
 * today's records. RegistroEditado goes through TClassificacaoFinalDados, in this order: open
 * Q_Parametros, call PreparaConsultaRegistro, bind cds_Registro's parameters and open it. It
 * checks the provider flags, the update by key alone, the age being written only when the company
 * informs it, and quality occurrences being cleared when another record is opened.
 */
#include "ListasPlanta.h"

#include "database/CachedDataSet.h"
#include "station/core/ClassificacaoFinalDados.h"

#include "support/QtPrinters.h"

#include <QSet>
#include <algorithm>

using namespace mirvo;
using namespace mirvo::test::listas;
namespace sql = mirvo::station::sql;

namespace {

class RegistroSql : public ListasSqlTeste
{
protected:
    // The record of a slaughter sequence of today.
    qint64 idDe(qint64 empresaDoRegistro, int sequencia)
    {
        // Limited to today's records; with no row the null result converts to 0.
        return escalar(
                   QStringLiteral("SELECT ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE DATA_ABATE = "
                                  ":DATA_ABATE AND CODIGO_EMPRESA = :EMPRESA AND SEQUENCIA_ABATE = :SEQ"),
                   parametros({{"DATA_ABATE", hoje()}, {"EMPRESA", empresaDoRegistro}, {"SEQ", sequencia}}))
            .toLongLong();
    }

    // Acts on the session company's record; a null QVariant writes NULL into the band flag.
    void marcaBandas(int sequencia, const QVariant& bandaA, const QVariant& bandaB)
    {
        executa(
            QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = :A, CLASSIFICADO_BANDA_B = :B "
                           "WHERE ID_REGISTRO_ABATE = :ID"),
            parametros({{"A", bandaA}, {"B", bandaB}, {"ID", idDe(empresa(), sequencia)}}));
    }

    // Company 1 and today unless told otherwise.
    Resultado registro(const QString& cracha, const QString& banda, qint64 codigoEmpresa = 1,
                       const QDate& data = hoje())
    {
        return abre(sql::Q_Registro(), parametros({{"DATA_ABATE", data},
                                                   {"BANDA", banda},
                                                   {"CRACHA", cracha},
                                                   {"CODIGO_EMPRESA", codigoEmpresa}}));
    }
};

// Only a band not yet classified is found; a band left empty (null) counts as not classified.
TEST_P(RegistroSql, FindsOnlyABandNotYetClassified)
{
    const QVariant nulo;
    // Sequences 61 to 65 lie beyond the 30 classified this morning, so the flags set here are the
    // only ones they carry.
    marcaBandas(61, 0, 0);
    marcaBandas(62, 1, 0);
    marcaBandas(63, 0, 1);
    marcaBandas(64, 1, 1);
    marcaBandas(65, nulo, nulo);
    struct Caso
    {
        const char* cracha;
        const char* banda;
        bool encontra;
    };
    // A single band is found while that band is unclassified, and "AB" only while neither is. A
    // null flag behaves like 0, and an unknown band finds nothing.
    const Caso casos[] = {
        {"0061", "A", true},  {"0061", "B", true},  {"0061", "AB", true},  // neither band classified
        {"0062", "A", false}, {"0062", "B", true},  {"0062", "AB", false}, // band A classified
        {"0063", "A", true},  {"0063", "B", false}, {"0063", "AB", false}, // band B classified
        {"0064", "A", false}, {"0064", "B", false}, {"0064", "AB", false}, // both
        {"0065", "A", true},  {"0065", "B", true},  {"0065", "AB", true},  // both null
        {"0061", "C", false},                                              // no such band
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cracha) + " " + c.banda);
        const Resultado r = registro(QString::fromLatin1(c.cracha), QString::fromLatin1(c.banda));
        ASSERT_EQ(r.linhas.size(), c.encontra ? 1u : 0u);
        if (c.encontra) {
            // The stored badge is the padded badge, a slash and the sequence without zeros, e.g.
            // "0061" gives "0061/61".
            EXPECT_EQ(r.linhas[0].value(QStringLiteral("CRACHA")).toString(),
                      QString::fromLatin1(c.cracha) + QStringLiteral("/") +
                          QString::number(QString::fromLatin1(c.cracha).toInt()));
        }
    }
}

TEST_P(RegistroSql, TheBadgeIsAPrefixOfTheStoredBadgeOfTheCompanyAndDate)
{
    marcaBandas(62, 1, 0);
    struct Caso
    {
        const char* cracha;
        qint64 empresa;
        int diasDepois;
        QList<int> sequencias;
    };
    // "006" matches the stored badges 0060/60 to 0069/69 except 62, whose band A is classified.
    // "61" is not at the start of "0061/61", so it finds nothing. 0015 is among the 30 classified
    // this morning.
    const Caso casos[] = {
        {"006", 1, 0, {60, 61, 63, 64, 65, 66, 67, 68, 69}}, // 62's band A is classified
        {"0061/61", 1, 0, {61}},                             // the whole stored badge
        {"61", 1, 0, {}},                                    // a prefix, not a part
        {"0040", 1, 0, {40}},                                // company 1's badge 0040
        {"0040", 2, 0, {40}},                                // company 2's own badge 0040
        {"0040", 1, 1, {}},                                  // another slaughter date
        {"0015", 1, 0, {}},                                  // classified this morning
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cracha) + " empresa " + std::to_string(c.empresa));
        const Resultado r = registro(QString::fromLatin1(c.cracha), QStringLiteral("A"), c.empresa,
                                     hoje().addDays(c.diasDepois));
        QList<int> sequencias;
        QSet<qint64> ids;
        for (const QVariantMap& linha : r.linhas) {
            sequencias << linha.value(QStringLiteral("SEQUENCIA_ABATE")).toInt();
            ids << linha.value(QStringLiteral("ID_REGISTRO_ABATE")).toLongLong();
        }
        std::sort(sequencias.begin(), sequencias.end());
        EXPECT_EQ(sequencias, c.sequencias);
        // Beyond the sequences, each row must be the very record of that company and sequence,
        // compared by id.
        for (int sequencia : c.sequencias)
            EXPECT_TRUE(ids.contains(idDe(c.empresa, sequencia))) << "sequence " << sequencia;
    }
}

TEST_P(RegistroSql, TakesTheChronologyOfTheLotsDestinationElseOfTheRecordsFinalOne)
{
    const qint64 id = idDe(empresa(), 70);
    const int destinoDoLote =
        escalar(QStringLiteral("SELECT L.ID_DESTINO_ABATE FROM MIRVO_PEC.LOTE_ABATE L INNER JOIN "
                               "MIRVO_PEC.REGISTRO_ABATE R ON R.ID_LOTE_ABATE = L.ID_LOTE_ABATE WHERE "
                               "R.ID_REGISTRO_ABATE = :ID"),
                parametros({{"ID", id}}))
            .toInt();
    // For any positive lot destination this gives a different one from 1 to 5, e.g. 3 gives 4 and
    // 5 gives 1.
    const int destinoFinal = destinoDoLote % 5 + 1;
    // The lot's destination and the record's final destination get different chronology rules, so
    // the result shows which side each field came from.
    executa(
        QStringLiteral("UPDATE MIRVO_PEC.DESTINO_ABATE SET EXIGENCIA_CRONOLOGIA = 1, MES_MININO_CRONOLOGIA = "
                       "NULL, MES_MAXIMO_CRONOLOGIA = 30, MOTIVO_DESCLASS_CRONOLOGIA = 'CRON' WHERE "
                       "ID_DESTINO_ABATE = :ID"),
        parametros({{"ID", destinoDoLote}}));
    executa(
        QStringLiteral("UPDATE MIRVO_PEC.DESTINO_ABATE SET EXIGENCIA_CRONOLOGIA = 0, MES_MININO_CRONOLOGIA = "
                       "12, MES_MAXIMO_CRONOLOGIA = 99, MOTIVO_DESCLASS_CRONOLOGIA = 'OUTRO' WHERE "
                       "ID_DESTINO_ABATE = :ID"),
        parametros({{"ID", destinoFinal}}));
    executa(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET PROCEDENCIA_FINAL = :DESTINO WHERE "
                           "ID_REGISTRO_ABATE = :ID"),
            parametros({{"DESTINO", destinoFinal}, {"ID", id}}));

    const Resultado r = registro(QStringLiteral("0070"), QStringLiteral("A"));
    ASSERT_EQ(r.linhas.size(), 1u);
    const QVariantMap& linha = r.linhas[0];
    // The destination id comes from the record's final destination, but the requirement, maximum
    // month and reason come from the lot's; only the minimum, null on the lot's, falls back to the
    // final one's 12.
    EXPECT_EQ(linha.value(QStringLiteral("ID_DESTINO_ABATE")).toInt(), destinoFinal);
    EXPECT_EQ(linha.value(QStringLiteral("EXIGENCIA_CRONOLOGIA")).toInt(), 1);
    EXPECT_EQ(linha.value(QStringLiteral("MES_MININO_CRONOLOGIA")).toInt(), 12); // null on the lot's
    EXPECT_EQ(linha.value(QStringLiteral("MES_MAXIMO_CRONOLOGIA")).toInt(), 30);
    EXPECT_EQ(linha.value(QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA")).toString(), QStringLiteral("CRON"));

    // The fields the window reads, in this order.
    const QStringList colunas =
        QStringLiteral(
            "ID_REGISTRO_ABATE ID_LOTE_ABATE NUMERO_LOTE SEQUENCIA SEQUENCIA_ABATE DATA_ABATE CRACHA "
            "ID_ESPECIE "
            "ID_TIPIFICACAO ID_QUALIDADE CLASSIFICADO ID_TIPIFICACAO_CARCACA SEQUENCIA_CLASSIFICACAO "
            "ID_ENDERECO_ALMOXARIFADO ID_CARCACA_PESAGEM ID_IDADE ID_NOMENCLATURA_ABATE DESCRICAO_ESPECIE "
            "ID_RACA "
            "USUARIO_CLASSIFICACAO NUMERO_BRINCO MOTIVO_DESCLASSIFICACAO ID_DIA CLASSIFICADO_DIF "
            "CLASSIFICADO_DIF_BANDA_B ULTIMO_PONTO_ATUALIZADO ID_DESTINO_ABATE EXIGENCIA_CRONOLOGIA "
            "MES_MININO_CRONOLOGIA MES_MAXIMO_CRONOLOGIA MOTIVO_DESCLASS_CRONOLOGIA USUARIO_CLASS_BANDA_B "
            "DATA_CLASS_BANDA_B CLASSIFICADO_BANDA_B ULTIMA_BANDA_CLASSIFICADA ID_TIPIFICACAO_B "
            "ID_QUALIDADE_B "
            "ID_CLASSIFICACAO_AUTO ID_CLASSIFICACAO_AUTO_B PROCEDENCIA_CLASSFINAL PROCEDENCIA_CLASSFINAL_B "
            "ID_ENDERECO_ALMOXARIFADO_B SEXO")
            .split(QLatin1Char(' '));
    // The window reads fields by this order, so adding or moving a column in the query breaks this
    // check.
    EXPECT_EQ(r.colunas, colunas);
}

// ---- The record as the window edits it

class RegistroEditado : public ListasSqlTeste
{
protected:
    // The parameters are opened before PreparaConsultaRegistro and before cds_Registro, and the
    // age field's write flag below follows INFORMAR_IDADE_CLASSIF_FINAL. The company is bound as
    // text for the parameters and as a number for the record.
    void abreRegistro(station::TClassificacaoFinalDados& dados, const QString& cracha)
    {
        dados.Q_Parametros.setParameter(QStringLiteral("EMPRESA"), QString::number(empresa()));
        dados.Q_Parametros.open();
        dados.PreparaConsultaRegistro();
        dados.cds_Registro.setParameter(QStringLiteral("DATA_ABATE"), hoje());
        dados.cds_Registro.setParameter(QStringLiteral("BANDA"), QStringLiteral("A"));
        dados.cds_Registro.setParameter(QStringLiteral("CRACHA"), cracha);
        dados.cds_Registro.setParameter(QStringLiteral("CODIGO_EMPRESA"), empresa());
        dados.cds_Registro.open();
    }

    QVariantMap noBanco(qint64 id)
    {
        // Read on the test's own connection and transaction, so it sees what applyUpdates wrote.
        const Resultado r =
            abre(sql::Declaracao{QStringLiteral(
                                     "SELECT R.ID_TIPIFICACAO, R.ID_QUALIDADE, R.ID_IDADE, R.CRACHA, "
                                     "R.SEQUENCIA_ABATE, L.NUMERO_LOTE FROM MIRVO_PEC.REGISTRO_ABATE R INNER "
                                     "JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE WHERE "
                                     "R.ID_REGISTRO_ABATE = :ID"),
                                 {}},
                 parametros({{"ID", id}}));
        return r.linhas.empty() ? QVariantMap() : r.linhas[0];
    }
};

// Fields expected to carry no provider flag at all: the station never writes them, whatever it
// edits.
const QStringList kSomenteLeitura{
    QStringLiteral("ID_LOTE_ABATE"),
    QStringLiteral("NUMERO_LOTE"),
    QStringLiteral("SEQUENCIA"),
    QStringLiteral("SEQUENCIA_ABATE"),
    QStringLiteral("DATA_ABATE"),
    QStringLiteral("CRACHA"),
    QStringLiteral("ID_DESTINO_ABATE"),
    QStringLiteral("EXIGENCIA_CRONOLOGIA"),
    QStringLiteral("MES_MININO_CRONOLOGIA"),
    QStringLiteral("MES_MAXIMO_CRONOLOGIA"),
    QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA"),
    QStringLiteral("DESCRICAO_ESPECIE"),
};

// The record is written by its key alone: only the changed fields the station may write, and the age only
// where the station informs it.
TEST_P(RegistroEditado, AppliesOnlyChangedWritableFieldsByTheRecordsKey)
{
    // Each pass uses its own badge, 0045 then 0046, so the first pass's writes cannot affect the
    // second within the one transaction.
    for (const bool informaIdade : {false, true}) {
        SCOPED_TRACE(informaIdade ? "INFORMAR_IDADE_CLASSIF_FINAL = 1" : "INFORMAR_IDADE_CLASSIF_FINAL = 0");
        executa(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET INFORMAR_IDADE_CLASSIF_FINAL = :V WHERE "
                               "CODIGO_EMPRESA = :EMPRESA"),
                parametros({{"V", informaIdade ? 1 : 0}, {"EMPRESA", empresa()}}));
        const QString cracha = informaIdade ? QStringLiteral("0046") : QStringLiteral("0045");
        station::TClassificacaoFinalDados dados(conexao());
        abreRegistro(dados, cracha);
        ASSERT_EQ(dados.cds_Registro.recordCount(), 1);

        // Every field is expected as pfInUpdate only, except the key, which is also in the WHERE
        // and the key, and the read-only fields plus an uninformed age, which get no flag. No
        // field is required.
        for (int i = 0; i < dados.cds_Registro.fieldCount(); ++i) {
            const db::FieldDef& campo = dados.cds_Registro.fieldDef(i);
            db::ProviderFlags esperado(db::pfInUpdate);
            if (campo.name == QLatin1String("ID_REGISTRO_ABATE"))
                esperado = db::ProviderFlags(db::pfInUpdate | db::pfInWhere | db::pfInKey);
            else if (kSomenteLeitura.contains(campo.name) ||
                     (campo.name == QLatin1String("ID_IDADE") && !informaIdade))
                esperado = db::ProviderFlags();
            EXPECT_EQ(campo.providerFlags.toInt(), esperado.toInt()) << campo.name.toStdString();
            EXPECT_FALSE(campo.required) << campo.name.toStdString();
        }

        const qint64 id = dados.cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")).toLongLong();
        const QVariantMap antes = noBanco(id);
        // Picks an age that differs from the stored one: 5 gives 4, anything else gives 5.
        const int idadeNova = antes.value(QStringLiteral("ID_IDADE")).toInt() == 5 ? 4 : 5;
        // Another station changes the quality meanwhile: the key alone finds the row and the quality,
        // unchanged here, is not written over.
        executa(QStringLiteral(
                    "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_QUALIDADE = 4 WHERE ID_REGISTRO_ABATE = :ID"),
                parametros({{"ID", id}}));

        // Read-only fields are changed too, to prove the update leaves them out.
        dados.cds_Registro.edit();
        dados.cds_Registro.setValue(QStringLiteral("ID_TIPIFICACAO"), 3);
        dados.cds_Registro.setValue(QStringLiteral("ID_IDADE"), idadeNova);
        dados.cds_Registro.setValue(QStringLiteral("CRACHA"), QStringLiteral("9999/9999"));
        dados.cds_Registro.setValue(QStringLiteral("NUMERO_LOTE"), 1);
        dados.cds_Registro.setValue(QStringLiteral("SEQUENCIA_ABATE"), 9999);
        dados.cds_Registro.setValue(QStringLiteral("DESCRICAO_ESPECIE"), QStringLiteral("OUTRA"));
        dados.cds_Registro.setValue(QStringLiteral("ID_DESTINO_ABATE"), 1);
        dados.cds_Registro.post();
        QStringList recusas;
        // The handler is installed before applyUpdates, which is where the update runs.
        dados.cds_Registro.onReconcileError = [&](db::CachedDataSet&, const db::ReconcileError& e) {
            recusas << e.message;
            return db::ReconcileAction::Skip;
        };
        // applyUpdates(0) must report no errors and no refusal, though the quality changed
        // meanwhile.
        EXPECT_EQ(dados.cds_Registro.applyUpdates(0), 0);
        EXPECT_EQ(recusas, QStringList());

        const QVariantMap depois = noBanco(id);
        EXPECT_EQ(depois.value(QStringLiteral("ID_TIPIFICACAO")).toInt(), 3);
        // The other station's quality 4 survives, so unchanged fields are not written.
        EXPECT_EQ(depois.value(QStringLiteral("ID_QUALIDADE")).toInt(), 4);
        EXPECT_EQ(depois.value(QStringLiteral("ID_IDADE")).toInt(),
                  informaIdade ? idadeNova : antes.value(QStringLiteral("ID_IDADE")).toInt());
        for (const char* campo : {"CRACHA", "SEQUENCIA_ABATE", "NUMERO_LOTE"})
            EXPECT_EQ(depois.value(QLatin1String(campo)), antes.value(QLatin1String(campo))) << campo;
        // The other company's record of the same badge is untouched.
        EXPECT_TRUE(
            escalar(QStringLiteral("SELECT ID_TIPIFICACAO FROM MIRVO_PEC.REGISTRO_ABATE WHERE CRACHA = "
                                   ":CRACHA AND DATA_ABATE = :DATA_ABATE AND CODIGO_EMPRESA <> :EMPRESA"),
                    parametros({{"CRACHA", cracha + QLatin1Char('/') + QString::number(cracha.toInt())},
                                {"DATA_ABATE", hoje()},
                                {"EMPRESA", empresa()}}))
                .isNull());
    }
}

TEST_P(RegistroEditado, EveryRecordStartsWithoutOccurrences)
{
    station::TClassificacaoFinalDados dados(conexao());
    abreRegistro(dados, QStringLiteral("0050"));
    db::CachedDataSet& ocorrencias = dados.cds_OcorrenciaQualidade;
    // Only band A occurrences are shown while the record is open.
    ocorrencias.setFilter([](const db::RecordView& linha) {
        return linha.value(QStringLiteral("BANDA")).toString() == QLatin1String("A");
    });
    // A new occurrence, not yet applied, sits in the dataset's change log.
    ocorrencias.append();
    ocorrencias.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), 2);
    ocorrencias.setValue(QStringLiteral("BANDA"), QStringLiteral("A"));
    ocorrencias.setValue(QStringLiteral("CODIGO"), QStringLiteral("HEMATOMA"));
    ocorrencias.post();
    ASSERT_EQ(ocorrencias.recordCount(), 1);

    // Reopening on badge 0051 must leave the occurrences active and filtered but with no rows and
    // no pending change.
    dados.cds_Registro.close();
    dados.cds_Registro.setParameter(QStringLiteral("CRACHA"), QStringLiteral("0051"));
    dados.cds_Registro.open();
    EXPECT_TRUE(ocorrencias.isActive());
    EXPECT_EQ(ocorrencias.recordCount(), 0);
    EXPECT_EQ(ocorrencias.changeCount(), 0);
    EXPECT_TRUE(ocorrencias.filtered());
}

// Each fixture runs once per test engine.
MIRVO_INSTANTIATE_FOR_ENGINES(RegistroSql);
MIRVO_INSTANTIATE_FOR_ENGINES(RegistroEditado);

} // namespace
