/*
 * Seeds the demo plant's storage tables through the plant's connection: two warehouses, six cold
 * chambers, the storage addresses of both warehouses, the address block reasons with one block
 * record, and the chamber opening history for yesterday and today. Addresses start from the
 * Address defaults, have one field changed where a case needs it, and are written by
 * insertAddress. Their keys come from one running counter, so the order of the insert calls fixes
 * each key. The block record points at the key kept from the blocked address, and the opening
 * history walks the same chamber array as the chamber rows.
 */
#include "database/Connection.h"
#include "database/DemoPlantParts.h"

namespace mirvo::db::demo::detail {

namespace {

// One row of MIRVO_MAT.CAMARA; fillOrder restarts at 1 for each warehouse's chambers (1 to 4, then
// 1 and 2).
struct Chamber
{
    int id;
    int number;
    const char* description;
    int capacity; // pieces per slaughter day
    int fillOrder;
    int active;
    int warehouse;
};

// The defaults describe an ordinary address: a free, active, unallocated collective rail of 40
// positions holding pieces, with mixing left null.
struct Address
{
    int id = 0;
    int chamber = 0;
    QString description;
    const char* type = "C"; // "C" collective, "U" single
    int positions = 40;
    const char* storage = "C"; // "C" pieces, "P" pallets
    QVariant mixing;           // PERMITE_MISTURAR_PRODUTOS; null counts as 1
    const char* situation = "L";
    int allocated = 0;
    int active = 1;
};

Address makeAddress(int id, int chamber, const QString& description)
{
    Address a;
    a.id = id;
    a.chamber = chamber;
    a.description = description;
    return a;
}

void insertAddress(Connection& c, const Address& a, int warehouse)
{
    // BUSCA is the description without hyphens, so "C01-T01" is also stored as "C01T01"; the
    // description is copied first because remove changes its string in place.
    insert(c, "MIRVO_MAT.ENDERECO_ALMOXARIFADO",
           {{"ID_ENDERECO_ALMOXARIFADO", a.id},
            {"CODIGO_ALMOXARIFADO", warehouse},
            {"ID_CAMARA", a.chamber},
            {"DESCRICAO", a.description},
            {"BUSCA", QString(a.description).remove(QLatin1Char('-'))},
            {"ALOCADO", a.allocated},
            {"TIPO_ENDERECO", QLatin1String(a.type)},
            {"NUMERO_POSICOES", a.positions},
            {"MODO_ARMAZENAGEM", QLatin1String(a.storage)},
            {"PERMITE_MISTURAR_PRODUTOS", a.mixing},
            {"SITUACAO", QLatin1String(a.situation)},
            {"ATIVO", a.active}});
}

} // namespace

void fillStorage(Plant& plant)
{
    Connection& c = plant.connection;
    insert(c, "MIRVO_MAT.ALMOXARIFADO",
           {{"CODIGO_ALMOXARIFADO", 1},
            {"CODIGO_EMPRESA", kBandWiseCompany},
            {"DESCRICAO", QString::fromUtf8("CÂMARAS FRIAS - CAMPO VERDE")},
            {"ATIVO", 1}});
    insert(c, "MIRVO_MAT.ALMOXARIFADO",
           {{"CODIGO_ALMOXARIFADO", 2},
            {"CODIGO_EMPRESA", kWholeCarcassCompany},
            {"DESCRICAO", QString::fromUtf8("CÂMARAS FRIAS - RIO CLARO")},
            {"ATIVO", 1}});

    // Chamber key 4 is inactive and gets no opening history; keys 5 and 6 are chambers 11 and 12,
    // whose addresses go to warehouse 2.
    const Chamber chambers[] = {
        {1, 1, "RESFRIAMENTO 01", 700, 1, 1, 1},  {2, 2, "RESFRIAMENTO 02", 700, 2, 1, 1},
        {3, 3, "SEQUESTRO", 120, 3, 1, 1},        {4, 4, "RESFRIAMENTO 04 (DESATIVADA)", 400, 4, 0, 1},
        {5, 11, "RESFRIAMENTO 11", 250, 1, 1, 2}, {6, 12, "RESFRIAMENTO 12", 250, 2, 1, 2},
    };
    for (const Chamber& ch : chambers)
        insert(c, "MIRVO_MAT.CAMARA",
               {{"ID_CAMARA", ch.id},
                {"NUMERO_CAMARA", ch.number},
                {"DESCRICAO", QString::fromUtf8(ch.description)},
                {"CAPACIDADE", ch.capacity},
                {"SEQUENCIA_ARMAZENAGEM", ch.fillOrder},
                {"ATIVO", ch.active}});

    // Company 1: rails of chambers 01 and 02 take the day's carcasses (keys 1 to 18, see dailyAddresses),
    // then the special addresses of chamber 02 and the single addresses of chamber 03.
    auto railName = [](int chamber, int n) {
        return QStringLiteral("C%1-T%2")
            .arg(chamber, 2, 10, QLatin1Char('0'))
            .arg(n, 2, 10, QLatin1Char('0'));
    };
    // Pre-incremented, so company 1 keys run 1 to 29: rails 1-10 and 11-18, then 19 no mixing, 20
    // pallets, 21 blocked, 22 inactive, 23-28 single addresses and 29 the address in chamber 04.
    int id = 0;
    for (int n = 1; n <= 10; ++n)
        insertAddress(c, makeAddress(++id, 1, railName(1, n)), 1);
    for (int n = 1; n <= 8; ++n)
        insertAddress(c, makeAddress(++id, 2, railName(2, n)), 1);
    Address noMixing = makeAddress(++id, 2, railName(2, 9));
    noMixing.mixing = 0;
    insertAddress(c, noMixing, 1);
    Address pallets = makeAddress(++id, 2, QStringLiteral("C02-PALETE"));
    pallets.storage = "P";
    insertAddress(c, pallets, 1);
    Address blocked = makeAddress(++id, 2, railName(2, 10));
    blocked.situation = "B";
    insertAddress(c, blocked, 1);
    // Kept because id moves on; the block history below must point at key 21.
    const int blockedId = blocked.id;
    Address inactive = makeAddress(++id, 2, railName(2, 11));
    inactive.active = 0;
    insertAddress(c, inactive, 1);
    for (int n = 1; n <= 6; ++n) {
        Address single = makeAddress(++id, 3, QStringLiteral("C03-U%1").arg(n, 2, 10, QLatin1Char('0')));
        single.type = "U";
        single.positions = 1;
        // Only C03-U06 starts allocated, leaving five of the six single addresses free.
        single.allocated = n == 6 ? 1 : 0;
        insertAddress(c, single, 1);
    }
    Address oldChamber = makeAddress(++id, 4, railName(4, 1));
    insertAddress(c, oldChamber, 1);
    // Company 2: rails of chambers 11 and 12 (keys 101 to 112).
    id = 100;
    // The first argument is the chamber key (5, then 6) while the name uses the chamber number, so
    // key 101 is C11-T01 and key 112 is C12-T06.
    for (int n = 1; n <= 6; ++n)
        insertAddress(c, makeAddress(++id, 5, railName(11, n)), 2);
    for (int n = 1; n <= 6; ++n)
        insertAddress(c, makeAddress(++id, 6, railName(12, n)), 2);

    const char* reasons[] = {"MANUTENÇÃO DO TRILHO", "LIMPEZA E HIGIENIZAÇÃO", "INTERDIÇÃO DO SIF"};
    for (int i = 0; i < 3; ++i)
        insert(c, "MIRVO_MAT.MOTIVO_BLOQUEIO_ENDERECO",
               {{"ID_MOTIVO_BLOQUEIO_ENDERECO", i + 1},
                {"DESCRICAO", QString::fromUtf8(reasons[i])},
                {"ATIVO", 1}});
    // Two days before plant.today at 10:15, recorded against address 21 with the first reason.
    const QDateTime blockedAt(plant.today.addDays(-2), QTime(10, 15));
    insert(c, "MIRVO_MAT.HISTORICO_BLOQUEIO_ENDERECO",
           {{"ID_HISTORICO_BLOQUEIO_ENDERECO", 1},
            {"ID_ENDERECO_ALMOXARIFADO", blockedId},
            {"ID_MOTIVO_BLOQUEIO_ENDERECO", 1},
            {"TIPO", QStringLiteral("B")},
            {"DATA", blockedAt},
            {"USUARIO", QStringLiteral("SUPERVISOR")},
            {"OBSERVACAO", QString::fromUtf8("Roldana do trilho quebrada")}});

    // Opening history: yesterday's chambers were released, except the seizure chamber 03; today's are open.
    const QDate yesterday = plant.today.addDays(-1);
    // Opening keys run over the five active chambers in array order, two per chamber: odd keys are
    // yesterday's slaughter and even keys today's, 1 to 10 in all.
    int opening = 0;
    for (const Chamber& ch : chambers) {
        if (!ch.active)
            continue;
        // Chamber 03 stays unreleased for yesterday, with no release date or user; every other
        // chamber was released at midnight of today.
        insert(c, "MIRVO_PEC.HISTORICO_ABERTURA_CAMARA",
               {{"ID_HISTORICO_ABERTURA_CAMARA", ++opening},
                {"ID_CAMARA", ch.id},
                {"DATA_ABATE", yesterday},
                {"DATA_ABERTURA", QDateTime(yesterday, QTime(5, 0))},
                {"LIBERADA", flag(ch.id != 3)},
                {"DATA_LIBERACAO", ch.id != 3 ? QVariant(QDateTime(plant.today, QTime(0, 0))) : QVariant()},
                {"USUARIO_LIBERACAO", ch.id != 3 ? QVariant(QStringLiteral("SUPERVISOR")) : QVariant()}});
        // Today's row opens at midnight and is written with no release date or user.
        insert(c, "MIRVO_PEC.HISTORICO_ABERTURA_CAMARA",
               {{"ID_HISTORICO_ABERTURA_CAMARA", ++opening},
                {"ID_CAMARA", ch.id},
                {"DATA_ABATE", plant.today},
                {"DATA_ABERTURA", QDateTime(plant.today, QTime(0, 0))},
                {"LIBERADA", 0}});
    }
}

} // namespace mirvo::db::demo::detail
