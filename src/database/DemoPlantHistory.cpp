#include "database/Connection.h"
#include "database/DemoPlantParts.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"

#include <algorithm>
#include <memory>

// Years of slaughter in minutes: every day is a handful of INSERT ... SELECT statements over a generated
// series, so the engine makes the rows itself. The attributes of a carcass are arithmetic of its position
// in the day (a cheap hash), written once for the weighing and the record so both agree. The statements
// are the same text every day; only the parameters change. A modulo sign is always followed by a blank, so
// QString::arg never takes it for a placeholder.
namespace mirvo::db::demo {

namespace {

using detail::kBoi;
using detail::kNovilha;
using detail::kTouroInteiro;
using detail::kVaca;

constexpr int kHeadsPerLot = 60;

const QString kSeries = QStringLiteral(
    "WITH RECURSIVE N (I) AS (SELECT 1 FROM DUAL UNION ALL SELECT N.I + 1 FROM N WHERE N.I < :QTDE) ");

// Species of a lot from its key: half steers, a quarter cows, heifers and bulls.
QString speciesOfLot(const QString& lot)
{
    return QStringLiteral(
               "CASE WHEN MOD20 < 10 THEN %1 WHEN MOD20 < 15 THEN %2 WHEN MOD20 < 18 THEN %3 ELSE %4 END")
        .replace(QLatin1String("MOD20"), QStringLiteral("(%1) % 20").arg(lot))
        .arg(kBoi)
        .arg(kVaca)
        .arg(kNovilha)
        .arg(kTouroInteiro);
}

// Producing destination 1 to 5 of a lot from its key.
QString destinationOfLot(const QString& lot)
{
    return QStringLiteral("(1 + ((%1) * 7) % %2)").arg(lot).arg(detail::kProducingDestinations);
}

// The day's carcasses of one company: position I, lot, hash H and the attributes both tables share. Weights
// are whole tenths of a kilogram (P10 for half A, D10 the difference of half B), so the weight class is
// chosen in exact arithmetic.
QString carcasses()
{
    const QString x = QStringLiteral(
        "SELECT N.I, :BASE_LOTE + 1 + (N.I - 1) / :CABECAS LOTE, (N.I * 7919 + :DIA_NUM * 104729) % 10007 H "
        "FROM N");
    const QString y =
        QStringLiteral(
            "SELECT X.I, X.LOTE, X.H, %1 ESP, %2 DESTINO, 1 + (X.H / 7) % %3 TIP, 1 + (X.H / 11) % %4 TC, "
            "1 + (X.H / 13) % %5 QUAL, "
            ":END_INI + ((X.I - 1) * :END_QTDE) / :QTDE ENDERECO FROM (%6) X")
            .arg(speciesOfLot(QStringLiteral("X.LOTE")), destinationOfLot(QStringLiteral("X.LOTE")))
            .arg(detail::kActiveTypifications)
            .arg(detail::kActiveCarcassTypifications)
            .arg(detail::kActiveQualities)
            .arg(x);
    // A heifer is young; other animals mostly. Steers and bulls are heavier than cows.
    return QStringLiteral(
               "SELECT Y.*, "
               "CASE WHEN Y.ESP = %1 THEN 1 + Y.H % 2 WHEN Y.H % 20 < 9 THEN 1 WHEN Y.H % 20 < 14 THEN 2 "
               "WHEN Y.H % 20 < 17 THEN 3 WHEN Y.H % 20 < 19 THEN 4 ELSE 5 END IDADE, "
               "(CASE WHEN Y.ESP IN (%2, %1) THEN 950 ELSE 1150 END + Y.H % 550) P10, "
               "((Y.H / 3) % 81 - 40) D10 "
               "FROM (%3) Y")
        .arg(kNovilha)
        .arg(kVaca)
        .arg(y);
}

// Position of the weight class of a total weight given in tenths of a kilogram.
QString weightClassPosition(const QString& totalTenths)
{
    QString sql = QStringLiteral("CASE");
    for (int k = 1; k < detail::kWeightClassCount; ++k)
        sql += QStringLiteral(" WHEN %1 <= %2 THEN %3")
                   .arg(totalTenths)
                   .arg(qRound(detail::kWeightClasses[k - 1].to * 10))
                   .arg(k);
    return sql + QStringLiteral(" ELSE %1 END").arg(detail::kWeightClassCount);
}

QString ordersSql()
{
    return QStringLiteral("INSERT INTO MIRVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                          "ID_FORNECEDOR, "
                          "ID_PROPRIEDADE_RURAL, ID_LINHA_PRODUCAO, DATA_COMPRA, QUANTIDADE) ") +
           kSeries +
           QStringLiteral("SELECT :BASE_ORDEM + N.I, :EMPRESA, 1 + (:BASE_LOTE + N.I) % %1, "
                          "1 + (:BASE_LOTE + N.I) % %1, :LINHA, :DATA_COMPRA, "
                          "LEAST(:CABECAS, :CARCACAS - (N.I - 1) * :CABECAS) FROM N")
               .arg(detail::kSuppliers);
}

QString itemsSql()
{
    return QStringLiteral("INSERT INTO MIRVO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, "
                          "ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO) ") +
           kSeries +
           QStringLiteral("SELECT :BASE_ITEM + N.I, :BASE_ORDEM + N.I, %1, "
                          "LEAST(:CABECAS, :CARCACAS - (N.I - 1) * :CABECAS), 4350.0 FROM N")
               .arg(speciesOfLot(QStringLiteral(":BASE_LOTE + N.I")));
}

QString lotsSql()
{
    return QStringLiteral(
               "INSERT INTO MIRVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
               "NUMERO_LOTE, SEQUENCIA, DATA_ABATE, ID_DESTINO_ABATE, QUANTIDADE, SEQUENCIA_INICIAL, "
               "CURRAIS) ") +
           kSeries +
           QStringLiteral(
               "SELECT :BASE_LOTE + N.I, :BASE_ORDEM + N.I, :EMPRESA, 4000 + :BASE_LOTE + N.I, N.I, "
               ":DATA_ABATE, %1, LEAST(:CABECAS, :CARCACAS - (N.I - 1) * :CABECAS), "
               ":SEQ + (N.I - 1) * :CABECAS + 1, 'C-' || CAST(1 + N.I % 24 AS VARCHAR(5)) FROM N")
               .arg(destinationOfLot(QStringLiteral(":BASE_LOTE + N.I")));
}

// The one difference between the engines: a time of the day computed per row. The portable
// MIRVO_ADD_DAYS parses and formats a date per call on the embedded engine, which would dominate the load.
QString plusSeconds(Engine engine, const QString& date, const QString& seconds)
{
    switch (engine) {
    case Engine::SQLite:
        return QStringLiteral("datetime(%1, '+' || (%2) || ' seconds')").arg(date, seconds);
    case Engine::PostgreSQL:
        return QStringLiteral("(CAST(%1 AS TIMESTAMP(0)) + (%2) * INTERVAL '1 second')").arg(date, seconds);
    case Engine::Oracle:
        break;
    }
    return QStringLiteral("MIRVO_ADD_DAYS(%1, (%2) / 86400.0)").arg(date, seconds);
}

// Both sides of a carcass hang on the same rail.
QString weighingsSql(Engine engine)
{
    const QString total = QStringLiteral("(2 * C.P10 + C.D10)");
    return QStringLiteral(
               "INSERT INTO MIRVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, DATA_PESAGEM, "
               "NOME_TERMINAL, USUARIO_PESAGEM, PESO1, PESO2, ID_CLASSIFICACAO_PESAGEM, "
               "ID_ENDERECO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO_B, CODIGO_ALMOXARIFADO, "
               "ID_ESPECIE_GADO, ID_TIPIFICACAO_GADO, ID_TIPIFICACAO_GADO_B, ID_TIPIFICACAO_CARCACA, "
               "ID_QUALIDADE_CARCACA, ID_IDADE) ") +
           kSeries +
           QStringLiteral(
               "SELECT :BASE_PESAGEM + C.I, C.LOTE, %1, "
               "CASE WHEN C.I % 2 = 0 THEN '%2' ELSE '%3' END, 'BALANCA', C.P10 / 10.0, (C.P10 + C.D10) / "
               "10.0, "
               ":EMPRESA * 1000 + C.ESP * 10 + %4, C.ENDERECO, C.ENDERECO, :ALMOXARIFADO, C.ESP, C.TIP, "
               "C.TIP, C.TC, C.QUAL, C.IDADE FROM (%5) C")
               .arg(plusSeconds(engine, QStringLiteral(":DATA_ABATE"), QStringLiteral("22200 + C.I * 25")),
                    QLatin1String(detail::kScale), QLatin1String(detail::kScale2), weightClassPosition(total),
                    carcasses());
}

QString recordsSql(Engine engine, bool bandWise)
{
    const QString classifiedAt =
        plusSeconds(engine, QStringLiteral(":DATA_ABATE"), QStringLiteral("21600 + C.I * 25"));
    const QString sideB = bandWise ? QStringLiteral("1") : QStringLiteral("0");
    auto b = [bandWise](const QString& value) { return bandWise ? value : QStringLiteral("NULL"); };
    const QString disqualified = QStringLiteral("C.H % 29 = 0");
    const QString destination = QStringLiteral("CASE WHEN %1 THEN %2 ELSE C.DESTINO END")
                                    .arg(disqualified)
                                    .arg(detail::kMercadoInterno);
    return QStringLiteral(
               "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, "
               "DATA_ABATE, "
               "SEQUENCIA_ABATE, CRACHA, SEXO, NUMERO_BRINCO, ID_DIA, ID_RACA, ID_ESPECIE, ID_IDADE, "
               "ID_TIPIFICACAO_CARCACA, ID_CARCACA_PESAGEM, MOTIVO_DESCLASSIFICACAO, PROCEDENCIA_FINAL, "
               "PROCEDENCIA_FINAL_B, PROCEDENCIA_CLASSFINAL, PROCEDENCIA_CLASSFINAL_B, "
               "ID_CLASSIFICACAO_AUTO, "
               "ID_CLASSIFICACAO_AUTO_B, SEQUENCIA_CLASSIFICACAO, ULTIMO_PONTO_ATUALIZADO, "
               "ULTIMA_BANDA_CLASSIFICADA, CLASSIFICADO, USUARIO_CLASSIFICACAO, DATA_CLASSIFICACAO, "
               "CLASSIFICADO_DIF, ID_TIPIFICACAO, ID_QUALIDADE, ID_ENDERECO_ALMOXARIFADO, "
               "CLASSIFICADO_BANDA_B, "
               "USUARIO_CLASS_BANDA_B, DATA_CLASS_BANDA_B, CLASSIFICADO_DIF_BANDA_B, ID_TIPIFICACAO_B, "
               "ID_QUALIDADE_B, ID_ENDERECO_ALMOXARIFADO_B, IMPRIMIU, PROCEDENCIA_IMPRESSAO, "
               "PROCEDENCIA_IMPRESSAO_B, SEGUNDA_VIA) ") +
           kSeries +
           QStringLiteral("SELECT :BASE_REGISTRO + C.I, :EMPRESA, C.LOTE, :DATA_ABATE, :SEQ + C.I, "
                          "LPAD(CAST((:SEQ + C.I - 1) % 9999 + 1 AS VARCHAR(10)), 4, '0') || '/' || "
                          "CAST(:SEQ + C.I AS VARCHAR(10)), "
                          "CASE WHEN C.ESP IN (%1, %2) THEN 'F' ELSE 'M' END, "
                          "'105' || LPAD(CAST(:BASE_REGISTRO + C.I AS VARCHAR(12)), 12, '0'), 0, 1 + (C.H / "
                          "3) % %3, C.ESP, "
                          "C.IDADE, C.TC, :BASE_PESAGEM + C.I, CASE WHEN %4 THEN 'CONT' END, %5, %6, "
                          "%7, %8, 0, 0, C.I, 'FIN', '%9', 1, '%10', %11, 0, C.TIP, C.QUAL, C.ENDERECO, %12, "
                          "%13, %14, 0, "
                          "%15, %16, %17, 1, %7, %8, 0 FROM (%18) C")
               .arg(kVaca)
               .arg(kNovilha)
               .arg(detail::kBreeds)
               .arg(disqualified)
               .arg(destination)
               .arg(b(destination), destination, b(destination),
                    bandWise ? QStringLiteral("B") : QStringLiteral("AB"),
                    QLatin1String(detail::kClassifierUser), classifiedAt, sideB,
                    b(QStringLiteral("'%1'").arg(QLatin1String(detail::kClassifierUser))),
                    b(plusSeconds(engine, QStringLiteral(":DATA_ABATE"), QStringLiteral("21630 + C.I * 25"))),
                    b(QStringLiteral("C.TIP")), b(QStringLiteral("C.QUAL")), b(QStringLiteral("C.ENDERECO")),
                    carcasses());
}

// The chambers were opened on the day and released the next morning.
const QString kOpeningsSql = QStringLiteral(
    "INSERT INTO MIRVO_PEC.HISTORICO_ABERTURA_CAMARA (ID_HISTORICO_ABERTURA_CAMARA, ID_CAMARA, DATA_ABATE, "
    "DATA_ABERTURA, LIBERADA, DATA_LIBERACAO, USUARIO_LIBERACAO) "
    "SELECT :BASE_ABERTURA + C.ID_CAMARA, C.ID_CAMARA, :DATA_ABATE, MIRVO_ADD_DAYS(:DATA_ABATE, 0.2), 1, "
    "MIRVO_ADD_DAYS(:DATA_ABATE, 1.25), 'SUPERVISOR' FROM MIRVO_MAT.CAMARA C WHERE C.ATIVO = 1 "
    "AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.ID_CAMARA = C.ID_CAMARA "
    "AND H.DATA_ABATE = :DATA_ABATE)");

// On PostgreSQL the per-row foreign-key triggers cost five times the insert itself. The generated rows are
// consistent by construction (the embedded engine, which keeps checking, proves the same statements), so a
// role allowed to do so loads them the way a restore does: with the triggers of the transaction off.
bool canSkipRowTriggers(Connection& connection)
{
    if (connection.engine() != Engine::PostgreSQL)
        return false;
    SqlStatement q(connection, QStringLiteral("SELECT current_setting('is_superuser') FROM DUAL"));
    return q.scalar().value_or(QVariant()).toString() == QLatin1String("on");
}

// One batch of the load: its own transaction, where PostgreSQL may skip the row triggers.
std::unique_ptr<TransactionGuard> beginLoad(Connection& connection, bool skipRowTriggers)
{
    auto batch = std::make_unique<TransactionGuard>(connection);
    if (skipRowTriggers)
        connection.execute(QStringLiteral("SET LOCAL session_replication_role = replica"));
    return batch;
}

qint64 maxKey(Connection& connection, const QString& table, const QString& column)
{
    SqlStatement q(connection, QStringLiteral("SELECT NVL(MAX(%1), 0) FROM %2").arg(column, table));
    return q.scalar().value_or(0).toLongLong();
}

struct Keys
{
    qint64 order;
    qint64 item;
    qint64 lot;
    qint64 weighing;
    qint64 record;
    qint64 opening;
};

void run(Connection& connection, const QString& sql, const QVariantMap& values)
{
    SqlStatement q(connection, sql);
    for (const QString& name : q.parameterNames())
        q.setParameter(name, values.value(name));
    q.execute();
}

void addDayOfCompany(Connection& connection, qint64 company, const QDate& day, int dayNumber, int count,
                     int firstSequence, Keys& keys)
{
    const int lots = (count + kHeadsPerLot - 1) / kHeadsPerLot;
    const detail::AddressRange addresses = detail::dailyAddresses(company);
    const bool bandWise = detail::isBandWise(company);
    const QVariantMap values{
        {QStringLiteral("EMPRESA"), company},
        {QStringLiteral("DATA_ABATE"), day},
        {QStringLiteral("DATA_COMPRA"), day.addDays(-3)},
        {QStringLiteral("DIA_NUM"), dayNumber},
        {QStringLiteral("CABECAS"), kHeadsPerLot},
        {QStringLiteral("CARCACAS"), count},
        {QStringLiteral("SEQ"), firstSequence},
        {QStringLiteral("LINHA"), detail::productionLine(company)},
        {QStringLiteral("ALMOXARIFADO"), addresses.warehouse},
        {QStringLiteral("END_INI"), addresses.first},
        {QStringLiteral("END_QTDE"), addresses.count},
        {QStringLiteral("BASE_ORDEM"), keys.order},
        {QStringLiteral("BASE_ITEM"), keys.item},
        {QStringLiteral("BASE_LOTE"), keys.lot},
        {QStringLiteral("BASE_PESAGEM"), keys.weighing},
        {QStringLiteral("BASE_REGISTRO"), keys.record},
    };
    QVariantMap ofLots = values;
    ofLots.insert(QStringLiteral("QTDE"), lots);
    QVariantMap ofCarcasses = values;
    ofCarcasses.insert(QStringLiteral("QTDE"), count);
    run(connection, ordersSql(), ofLots);
    run(connection, itemsSql(), ofLots);
    run(connection, lotsSql(), ofLots);
    run(connection, weighingsSql(connection.engine()), ofCarcasses);
    run(connection, recordsSql(connection.engine(), bandWise), ofCarcasses);
    keys.order += lots;
    keys.item += lots;
    keys.lot += lots;
    keys.weighing += count;
    keys.record += count;
}

} // namespace

void addSlaughterHistory(Connection& connection, qint64 records, const SlaughterHistoryOptions& options)
{
    if (records <= 0)
        return;
    if (!holdsPlant(connection))
        throw Error(QStringLiteral("Crie a planta de demonstração antes do histórico de abate."));
    const int perDay = std::max(1, options.recordsPerDay);
    QDate lastDay = options.lastDay;
    if (!lastDay.isValid()) {
        SqlStatement q(connection, QStringLiteral("SELECT SYSDATE FROM DUAL"));
        lastDay = q.scalar().value_or(QVariant()).toDateTime().date().addDays(-1);
    }
    const qint64 days = (records + perDay - 1) / perDay;
    const QDate firstDay = lastDay.addDays(-(days - 1));
    const bool sequencePerCompany = [&] {
        SqlStatement q(connection, QStringLiteral("SELECT TIPO_SEQUENCIA_ABATE FROM MIRVO.CONFIG_MIRVO"));
        return q.scalar().value_or(QVariant()).toString() == QLatin1String("E");
    }();
    Keys keys{
        maxKey(connection, QStringLiteral("MIRVO_PEC.ORDEM_COMPRA_GADO"),
               QStringLiteral("ID_ORDEM_COMPRA_GADO")),
        maxKey(connection, QStringLiteral("MIRVO_PEC.ITEM_ORDEM_COMPRA_GADO"),
               QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO")),
        maxKey(connection, QStringLiteral("MIRVO_PEC.LOTE_ABATE"), QStringLiteral("ID_LOTE_ABATE")),
        maxKey(connection, QStringLiteral("MIRVO_PEC.CARCACA_PESAGEM"), QStringLiteral("ID_CARCACA_PESAGEM")),
        maxKey(connection, QStringLiteral("MIRVO_PEC.REGISTRO_ABATE"), QStringLiteral("ID_REGISTRO_ABATE")),
        maxKey(connection, QStringLiteral("MIRVO_PEC.HISTORICO_ABERTURA_CAMARA"),
               QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"))};

    const bool skipRowTriggers = canSkipRowTriggers(connection);
    qint64 done = 0;
    qint64 sinceCommit = 0;
    std::unique_ptr<TransactionGuard> batch = beginLoad(connection, skipRowTriggers);
    for (qint64 d = 0; d < days; ++d) {
        const QDate day = firstDay.addDays(d);
        const int count = static_cast<int>(std::min<qint64>(perDay, records - done));
        // About one carcass in five is slaughtered by the whole-carcass company.
        const int second = count / 5;
        const int first = count - second;
        addDayOfCompany(connection, kBandWiseCompany, day, static_cast<int>(d), first, 0, keys);
        if (second > 0)
            addDayOfCompany(connection, kWholeCarcassCompany, day, static_cast<int>(d), second,
                            sequencePerCompany ? 0 : first, keys);
        run(connection, kOpeningsSql,
            {{QStringLiteral("BASE_ABERTURA"), keys.opening + d * 100}, {QStringLiteral("DATA_ABATE"), day}});
        done += count;
        sinceCommit += count;
        if (sinceCommit >= options.recordsPerTransaction || done == records) {
            batch->commit();
            sinceCommit = 0;
            if (options.progress)
                options.progress(done, records);
            if (done < records)
                batch = beginLoad(connection, skipRowTriggers);
        }
    }
    // Fresh statistics, so the planner sees years of history and not an empty plant.
    connection.execute(QStringLiteral("ANALYZE"));
}

} // namespace mirvo::db::demo
