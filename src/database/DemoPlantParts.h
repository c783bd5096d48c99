#pragma once

// Internal to the demo plant builder: the keys its parts share and the helpers they write rows with.

#include "database/DemoPlant.h"

#include <QDateTime>
#include <QVariant>
#include <initializer_list>
#include <random>

namespace mirvo::db::demo::detail {

// ---- Fixed keys of the plant's catalogues (the history generator relies on them too)

enum Species : int
{
    kBoi = 1,
    kTouroInteiro = 2,
    kVaca = 3,
    kNovilha = 4,
    kBufalo = 5,
    kVacaDescarte = 6, // inactive
};

// Destinations of type "P" with their priority equal to their key: 1 COTA HILTON ... 5 MERCADO INTERNO.
constexpr int kProducingDestinations = 5;
constexpr int kMercadoInterno = 5;
constexpr int kActiveTypifications = 5;
constexpr int kActiveCarcassTypifications = 5;
constexpr int kActiveQualities = 5; // ID_CLASSIFICACAO equals the key
constexpr int kBreeds = 5;
constexpr int kSuppliers = 8; // each with one rural property of the same key

// Collective addresses that take carcasses every day, per company (contiguous keys).
struct AddressRange
{
    int first;
    int count;
    int warehouse;
};
AddressRange dailyAddresses(qint64 company);

// Weight classes (MIRVO_PEC.CLASSIFICACAO_PESAGEM) of the total carcass weight, both bounds inclusive.
struct WeightClass
{
    double from;
    double to;
    const char* description;
};
constexpr WeightClass kWeightClasses[] = {
    {0.0, 180.0, "ATÉ 12 @"},         {180.001, 240.0, "DE 12 A 16 @"},   {240.001, 300.0, "DE 16 A 20 @"},
    {300.001, 360.0, "DE 20 A 24 @"}, {360.001, 9999.0, "ACIMA DE 24 @"},
};
constexpr int kWeightClassCount = 5;
// Key of the class of a species, company and class position (1-based).
constexpr qint64 weightClassId(qint64 company, int species, int position)
{
    return company * 1000 + species * 10 + position;
}

constexpr const char* kScale = "BALANCA-01";
constexpr const char* kScale2 = "BALANCA-02";
constexpr const char* kDifScale = "DIF-01";
constexpr const char* kOtherStation = "CLASSIF-02";
constexpr const char* kClassifierUser = "CLASSIFICADOR";

// Key of the production line of a company.
constexpr qint64 productionLine(qint64 company)
{
    return company;
}

// ---- Helpers

// The same seed gives the same plant on every platform: the generator is standard, the mapping ours.
class Random
{
public:
    explicit Random(quint32 seed) : engine_(seed) {}
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(engine_() % static_cast<quint32>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int p) { return below(100) < p; }

private:
    std::mt19937 engine_;
};

struct Value
{
    const char* column;
    QVariant value;
};

// Inserts one row; the column names are the parameter names.
void insert(Connection& connection, const char* table, std::initializer_list<Value> values);

// A text that binds as null when empty (Oracle keeps no empty texts).
inline QVariant text(const QString& value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

inline QVariant flag(bool value)
{
    return value ? 1 : 0;
}

// Check digits of a CNPJ (12 digits given) or a CPF (9 digits given).
QString withCheckDigits(const QString& digits);
// "12.345.678/0001-95" and "123.456.789-09".
QString formatCnpj(const QString& digits14);
QString formatCpf(const QString& digits11);

// Every table of the suite in creation order, for emptying a database before a new plant.
QStringList suiteTables();
void emptySuiteTables(Connection& connection);

// ---- The parts of the plant, in the order the foreign keys ask for

struct Plant
{
    Connection& connection;
    const DemoPlantOptions& options;
    QDateTime now; // the database clock
    QDate today;
    qint64 company; // the session's
    QString workstation;
    Random random;
};

// Company 1 classifies halves; company 2 whole carcasses. The session's company takes the caller's options,
// the other one the defaults.
bool isBandWise(qint64 company);

void fillCompanies(Plant& plant);     // companies, configuration, staff, production lines
void fillCatalogues(Plant& plant);    // genders, ages, species, products, breeds, typifications, qualities,
                                      // destinations and reasons, occurrences, weight classes, nomenclatures
void fillStorage(Plant& plant);       // warehouses, chambers, addresses, blocking and opening history
void fillIntegration(Plant& plant);   // web APIs and their resources on loopback
void fillWorkstations(Plant& plant);  // scales, DIF terminal, classification stations
void fillLabels(Plant& plant);        // export layout, ZPL template layout, GRF packages
void fillParameters(Plant& plant);    // company parameters of the station
void fillDatabaseUsers(Plant& plant); // logins of the login dialog, hashed
void fillTodaysSlaughter(Plant& plant); // suppliers, orders, lots, documents, weighings, records

} // namespace mirvo::db::demo::detail
