/*
 * Generates the current day's demo slaughter. It writes suppliers with their rural properties,
 * then, per company, purchase orders, slaughter lots, occasional DIA rows, carcass weighings and
 * slaughter records. fillTodaysSlaughter inserts the suppliers first and then runs
 * slaughterOfCompany for each company. It passes one Keys instance through both runs, so the ids
 * keep rising across companies. Every value comes from the plant's shared Random. Times are placed
 * back from plant.now, so the latest heads look recent. Only the session company gets classified
 * heads and its own option values.
 */
#include "database/Connection.h"
#include "database/DemoPlantParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mirvo::db::demo::detail {

namespace {

struct Supplier
{
    const char* name;
    const char* property;
    const char* city;
    const char* state;
    bool company; // a company (CNPJ) or a person (CPF)
};

// The array index plus one becomes both the supplier id and its property id. slaughterOfCompany
// relies on this when it writes the same number into both columns of an order.
const Supplier kSupplierList[kSuppliers] = {
    {"JOÃO BATISTA DE OLIVEIRA", "FAZENDA SANTA LUZIA", "CAMPO VERDE", "MT", false},
    {"AGROPECUÁRIA TRÊS RIOS LTDA", "FAZENDA TRÊS RIOS", "PRIMAVERA DO LESTE", "MT", true},
    {"MARIA HELENA FERREIRA", "FAZENDA BOA ESPERANÇA", "JACIARA", "MT", false},
    {"SEBASTIÃO ALVES DA COSTA", "SÍTIO SÃO SEBASTIÃO", "DOM AQUINO", "MT", false},
    {"PECUÁRIA VALE DO ARAGUAIA S/A", "FAZENDA VALE DO ARAGUAIA", "BARRA DO GARÇAS", "MT", true},
    {"ANTÔNIO CARLOS MENDES", "FAZENDA ÁGUA LIMPA", "RIO CLARO", "GO", false},
    {"CONFINAMENTO CERRADO FORTE LTDA", "CONFINAMENTO CERRADO FORTE", "RIO VERDE", "GO", true},
    {"JOSEFA RODRIGUES LIMA", "FAZENDA SÃO JOSÉ", "JATAÍ", "GO", false},
};

// Ages by dentition: a heifer is young by definition; other species are mostly young too.
int pickAge(Random& random, int species)
{
    // Heifers draw age 1 or 2. Other species fall by the draw bands 0–44, 45–69, 70–84, 85–94 and
    // the rest into ages 1 to 5. Ages must stay within 1..5 because they index the table of
    // months.
    if (species == kNovilha)
        return random.between(1, 2);
    const int r = random.below(100);
    return r < 45 ? 1 : r < 70 ? 2 : r < 85 ? 3 : r < 95 ? 4 : 5;
}

int pickSpecies(Random& random)
{
    const int r = random.below(100);
    // Uses the same bands as pickAge, mapped in order to kBoi, kVaca, kNovilha, kTouroInteiro and
    // kBufalo.
    return r < 45 ? kBoi : r < 70 ? kVaca : r < 85 ? kNovilha : r < 95 ? kTouroInteiro : kBufalo;
}

int pickDestination(Random& random)
{
    const int r = random.below(100);
    // The bands 0–14, 15–39, 40–64 and 65–79 give destinations 1 to 4; the rest go to
    // kMercadoInterno.
    return r < 15 ? 1 : r < 40 ? 2 : r < 65 ? 3 : r < 80 ? 4 : kMercadoInterno;
}

QString digits(Random& random, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar(QLatin1Char('0').unicode() + random.below(10));
    return out;
}

double weight(Random& random, int species)
{
    // Works in tenths. Cows and heifers start at 95.0 and others at 115.0, plus a below(550) draw:
    // base 1150 with a draw of 300 gives 145.0.
    const int base = species == kVaca || species == kNovilha ? 950 : 1150;
    return (base + random.below(550)) / 10.0;
}

QString sexOf(int species)
{
    return species == kVaca || species == kNovilha || species == kVacaDescarte ? QStringLiteral("F")
                                                                               : QStringLiteral("M");
}

int weightClassPosition(double total)
{
    // Returns the 1-based position of the first class whose upper bound is at least total. A total
    // above every bound lands in the last class.
    for (int k = 1; k <= kWeightClassCount; ++k)
        if (total <= kWeightClasses[k - 1].to)
            return k;
    return kWeightClassCount;
}

void fillSuppliers(Plant& plant)
{
    Connection& c = plant.connection;
    Random& random = plant.random;
    for (int i = 0; i < kSuppliers; ++i) {
        const Supplier& s = kSupplierList[i];
        // A company gets 8 random digits plus 0001, which makes 12 digits and sends
        // withCheckDigits down the CNPJ branch, and then the 14-digit mask. A person gets 9
        // digits, CPF check digits and the 11-digit mask. A company's document is reused as its
        // property's CNPJ.
        const QString document = s.company
                                     ? formatCnpj(withCheckDigits(digits(random, 8) + QStringLiteral("0001")))
                                     : formatCpf(withCheckDigits(digits(random, 9)));
        // The registration, issuing body and birth date columns apply only to persons; companies
        // store null there.
        insert(
            c, "MIRVO_MAT.FORNECEDOR",
            {{"ID_FORNECEDOR", i + 1},
             {"NOME", QString::fromUtf8(s.name)},
             {"TIPO_PESSOA", s.company ? QStringLiteral("J") : QStringLiteral("F")},
             {"CPF_CNPJ", document},
             {"RG_INSCRICAO", s.company ? QVariant() : QVariant(digits(random, 8))},
             {"RG_ORGAO_EMISSOR",
              s.company ? QVariant() : QVariant(QStringLiteral("SSP/") + QLatin1String(s.state))},
             {"DATA_NASCIMENTO", s.company ? QVariant()
                                           : QVariant(QDate(1950 + random.below(30), 1 + random.below(12),
                                                            1 + random.below(28)))},
             {"ENDERECO",
              QStringLiteral("RODOVIA BR-%1, KM %2").arg(70 + random.below(300)).arg(random.between(5, 300))},
             {"CIDADE", QString::fromUtf8(s.city)},
             {"UF", QLatin1String(s.state)},
             {"CEP", QStringLiteral("78%1-000").arg(random.between(100, 999))},
             {"E_MAIL", QStringLiteral("contato%1@produtor-demo.com.br").arg(i + 1)},
             {"ATIVO", 1}});
        insert(c, "MIRVO_PEC.PROPRIEDADE_RURAL",
               {{"ID_PROPRIEDADE_RURAL", i + 1},
                {"ID_FORNECEDOR", i + 1},
                {"NOME", QString::fromUtf8(s.property)},
                {"CNPJ", s.company ? QVariant(document) : QVariant()},
                {"INSCRICAO_PRODUTOR",
                 QStringLiteral("13.%1.%2-%3").arg(digits(random, 3), digits(random, 3), digits(random, 1))},
                {"NUMERO_CAR",
                 QStringLiteral("%1-5103%2-%3")
                     .arg(QLatin1String(s.state), digits(random, 3), digits(random, 32).toUpper())},
                {"INCRA", digits(random, 13)},
                {"NIRF", digits(random, 8)},
                {"ENDERECO", QStringLiteral("ZONA RURAL")},
                {"CIDADE", QString::fromUtf8(s.city)},
                {"UF", QLatin1String(s.state)},
                {"CEP", QStringLiteral("78%1-000").arg(random.between(100, 999))},
                {"ATIVO", 1}});
    }
}

// Counters shared by both companies' slaughter of the day.
struct Keys
{
    qint64 order = 0;
    qint64 item = 0;
    qint64 lot = 0;
    qint64 record = 0;
    qint64 weighing = 0;
    qint64 document = 0;
    // Unlike the ids, the sequence restarts at each company when the sequence type is E; otherwise
    // it runs on across both companies.
    int sequence = 0;
};

// Holds the values drawn once for a classified head. They are written into both its weighing and
// its slaughter record, so the two rows agree.
struct Classification
{
    QDateTime at;
    int addressId = 0;
    int typification = 0;
    int carcassTypification = 0;
    int quality = 0;
};

void slaughterOfCompany(Plant& plant, qint64 company, int heads, Keys& keys)
{
    Connection& c = plant.connection;
    Random& random = plant.random;
    // Only addressing and automatic quality follow the session check. Lot size, weighed share, the
    // DIF lot, classifiedToday and the sequence type are read from plant.options for either
    // company.
    const bool session = company == plant.company;
    const DemoPlantOptions defaults;
    const DemoPlantOptions& o = session ? plant.options : defaults;
    const bool bandWise = isBandWise(company);
    const int perLot = std::max(1, plant.options.headsPerLot);
    // Uses ceiling division: 25 heads at 10 per lot give 3 lots of 10, 10 and 5. perLot is kept at
    // least 1 so the division cannot be by zero.
    const int lots = (heads + perLot - 1) / perLot;
    // Classification goes to the first toClassify heads in slaughter order across all lots, capped
    // at heads. The other company classifies none.
    const int toClassify = session ? std::min(plant.options.classifiedToday, heads) : 0;
    const AddressRange addresses = dailyAddresses(company);
    // Is the floor for every back-dated stamp, so no time falls on the previous day.
    const QDateTime dayStart(plant.today, QTime(0, 0, 1));
    if (plant.options.slaughterSequenceType == QLatin1String("E"))
        keys.sequence = 0;
    int classified = 0;

    for (int lotIndex = 1; lotIndex <= lots; ++lotIndex) {
        const int lotHeads = std::min(perLot, heads - (lotIndex - 1) * perLot);
        const int supplier = 1 + random.below(kSuppliers);
        const int destination = pickDestination(random);
        // Only lot 2 is weighed on the DIF scale, and only with the option on.
        const bool difLot = plant.options.difLot && lotIndex == 2;
        // Rounds the weighed heads per lot: 10 heads at 75 percent give 7.5, rounded to 8. The
        // percent is clamped to 0..100.
        const int weighed = static_cast<int>(
            std::lround(lotHeads * std::clamp(plant.options.weighedPercent, 0, 100) / 100.0));

        insert(c, "MIRVO_PEC.ORDEM_COMPRA_GADO",
               {{"ID_ORDEM_COMPRA_GADO", ++keys.order},
                {"CODIGO_EMPRESA", company},
                {"ID_FORNECEDOR", supplier},
                {"ID_PROPRIEDADE_RURAL", supplier},
                {"ID_LINHA_PRODUCAO", productionLine(company)},
                {"DATA_COMPRA", plant.today.addDays(-3)},
                {"QUANTIDADE", lotHeads}});
        // Most orders buy one kind of animal; some a second kind for a third of the heads.
        const int mainSpecies = pickSpecies(random);
        // A 30 percent chance draws another species, which gets a third of the lot rounded down:
        // 10 heads split 7 and 3. A repeated species or a lot under 3 heads writes a single item.
        int secondSpecies = random.percent(30) ? pickSpecies(random) : mainSpecies;
        const int secondHeads = secondSpecies == mainSpecies ? 0 : lotHeads / 3;
        if (secondHeads == 0)
            secondSpecies = mainSpecies;
        insert(c, "MIRVO_PEC.ITEM_ORDEM_COMPRA_GADO",
               {{"ID_ITEM_ORDEM_COMPRA_GADO", ++keys.item},
                {"ID_ORDEM_COMPRA_GADO", keys.order},
                {"ID_ESPECIE_GADO", mainSpecies},
                {"QUANTIDADE", lotHeads - secondHeads},
                {"VALOR_UNITARIO", 4200.0 + random.below(800)}});
        if (secondHeads > 0)
            insert(c, "MIRVO_PEC.ITEM_ORDEM_COMPRA_GADO",
                   {{"ID_ITEM_ORDEM_COMPRA_GADO", ++keys.item},
                    {"ID_ORDEM_COMPRA_GADO", keys.order},
                    {"ID_ESPECIE_GADO", secondSpecies},
                    {"QUANTIDADE", secondHeads},
                    {"VALOR_UNITARIO", 3900.0 + random.below(800)}});
        // SEQUENCIA_INICIAL is keys.sequence + 1 taken before the head loop, so it equals the
        // first sequence that loop assigns.
        insert(c, "MIRVO_PEC.LOTE_ABATE",
               {{"ID_LOTE_ABATE", ++keys.lot},
                {"ID_ORDEM_COMPRA_GADO", keys.order},
                {"CODIGO_EMPRESA", company},
                {"NUMERO_LOTE", 4000 + keys.lot},
                {"SEQUENCIA", lotIndex},
                {"DATA_ABATE", plant.today},
                {"ID_DESTINO_ABATE", destination},
                {"QUANTIDADE", lotHeads},
                {"SEQUENCIA_INICIAL", keys.sequence + 1},
                {"CURRAIS", QStringLiteral("C-%1").arg(random.between(1, 24), 2, 10, QLatin1Char('0'))}});

        for (int head = 1; head <= lotHeads; ++head) {
            // The last secondHeads heads take the second species, matching the item quantities.
            const int species = head <= lotHeads - secondHeads ? mainSpecies : secondSpecies;
            const int age = pickAge(random, species);
            const int sequence = ++keys.sequence;
            // The badge wraps every 9999: sequence 42 gives 0042 and sequence 10000 gives 0001.
            // The record's CRACHA appends the full sequence.
            const QString badge =
                QStringLiteral("%1").arg((sequence - 1) % 9999 + 1, 4, 10, QLatin1Char('0'));

            // Stays 0 when no DIA row is written, and that 0 is stored in the record's ID_DIA.
            qint64 document = 0;
            if (random.percent(25)) {
                document = ++keys.document;
                static const int ageMonths[][2] = {{14, 23}, {25, 29}, {31, 35}, {37, 41}, {44, 90}};
                // Months are drawn from the band of the head's age, from 14–23 for age 1 up to
                // 44–90 for age 5. The birth date goes back that many months plus a below(20) draw
                // of days.
                const int months = random.between(ageMonths[age - 1][0], ageMonths[age - 1][1]);
                insert(c, "MIRVO_PEC.DIA",
                       {{"ID_DIA", document},
                        {"NUMERO_DIA", QStringLiteral("DIA-%1").arg(digits(random, 9))},
                        {"DATA_EMISSAO", plant.today.addDays(-5)},
                        {"DATA_NASCIMENTO", plant.today.addMonths(-months).addDays(-random.below(20))},
                        {"ID_IDADE", age},
                        {"SEXO", sexOf(species)},
                        {"NUMERO_BRINCO", QStringLiteral("105") + digits(random, 12)}});
            }

            // Weighings come in slaughter order: the first heads of a lot are weighed first.
            qint64 weighing = 0;
            double weight1 = 0;
            double weight2 = 0;
            Classification cls;
            const bool isClassified = classified < toClassify;
            if (isClassified) {
                ++classified;
                // Spaces classified heads 45 s apart, ending 45 s before now: with 3 to classify
                // they fall 135, 90 and 45 s back.
                const qint64 secondsBack = static_cast<qint64>(toClassify - classified + 1) * 45;
                cls.at = std::max(dayStart, plant.now.addSecs(-secondsBack));
                // With addressing on, each block of 20 classified heads takes the next address,
                // wrapping at count. For company 1, heads 1–20 use address 1, heads 21–40 use 2,
                // and head 361 wraps back to 1.
                cls.addressId = o.addressing ? addresses.first + (classified - 1) / 20 % addresses.count : 0;
                cls.typification = 1 + random.below(kActiveTypifications);
                cls.carcassTypification = 1 + random.below(kActiveCarcassTypifications);
                cls.quality = 1 + random.below(kActiveQualities);
            }
            if (head <= weighed) {
                weighing = ++keys.weighing;
                weight1 = weight(random, species);
                // For the band-wise company, an unclassified last weighed head of a lot keeps a
                // zero second weight. Otherwise the second weight is the first offset by below(81)
                // - 40 tenths.
                weight2 = bandWise && head == weighed && !isClassified
                              ? 0.0
                              : weight1 + (random.below(81) - 40) / 10.0;
                // The scale-side address applies only with addressing off, in blocks of 20 heads
                // within the lot.
                const int scaleAddress =
                    o.addressing ? 0 : addresses.first + (head - 1) / 20 % addresses.count;
                // The class comes from the sum of both weights.
                const QVariant classId =
                    isClassified
                        ? QVariant(weightClassId(company, species, weightClassPosition(weight1 + weight2)))
                        : QVariant();
                const QVariant address = isClassified ? QVariant(cls.addressId ? cls.addressId : scaleAddress)
                                                      : QVariant(scaleAddress);
                // Weighing time goes back 60 s for each head left in the lot, this one included,
                // plus 600 s per later lot. For lot 1 of 3, head 1 of 10 gives 600 + 1200 = 1800
                // s, so later heads weigh later. The warehouse code is set only when the row has a
                // classification or a scale address.
                insert(c, "MIRVO_PEC.CARCACA_PESAGEM",
                       {{"ID_CARCACA_PESAGEM", weighing},
                        {"ID_LOTE_ABATE", keys.lot},
                        {"DATA_PESAGEM", std::max(dayStart, plant.now.addSecs(-60L * (lotHeads - head + 1) -
                                                                              600L * (lots - lotIndex)))},
                        {"NOME_TERMINAL", QLatin1String(difLot ? kDifScale : kScale)},
                        {"USUARIO_PESAGEM", QStringLiteral("BALANCA")},
                        {"PESO1", weight1},
                        {"PESO2", weight2},
                        {"LOCAL_PESAGEM_DIF", QVariant()},
                        {"ID_CLASSIFICACAO_PESAGEM", classId},
                        {"ID_ENDERECO_ALMOXARIFADO", address},
                        {"ID_ENDERECO_ALMOXARIFADO_B", bandWise ? address : QVariant(0)},
                        {"CODIGO_ALMOXARIFADO", isClassified || scaleAddress ? addresses.warehouse : 0},
                        {"ID_ESPECIE_GADO", isClassified ? QVariant(species) : QVariant()},
                        {"ID_TIPIFICACAO_GADO", isClassified ? QVariant(cls.typification) : QVariant()},
                        {"ID_TIPIFICACAO_GADO_B",
                         isClassified && bandWise ? QVariant(cls.typification) : QVariant()},
                        {"ID_TIPIFICACAO_CARCACA",
                         isClassified ? QVariant(cls.carcassTypification) : QVariant()},
                        {"ID_QUALIDADE_CARCACA", isClassified ? QVariant(cls.quality) : QVariant()},
                        {"ID_IDADE", isClassified ? QVariant(age) : QVariant()}});
            }

            // A few carcasses were already disqualified at an earlier point of the line.
            const bool disqualified = random.percent(4);
            // Graded by the camera of the line: the grade and the matching quality, per half.
            const bool graded = o.automaticQuality == 1 && random.percent(90);
            const int grade = graded ? 1 + random.below(kActiveQualities) : 0;
            // Grades need the session company's automatic quality to be 1. Side B shifts the grade
            // by -1..1, clamped to the valid qualities, and exists only for the band-wise company.
            const int gradeB =
                graded && bandWise ? std::clamp(grade + random.between(-1, 1), 1, kActiveQualities) : 0;
            const QVariant none;
            // A disqualified carcass goes to kMercadoInterno and gets final destination columns
            // even when unclassified.
            const int finalDestination = disqualified ? kMercadoInterno : destination;
            // The _B columns are filled only for the band-wise company, with band B stamped 20 s
            // after A. ID_CARCACA_PESAGEM is set only when the head was both classified and
            // weighed. Quality prefers the classification and falls back to the grade.
            insert(
                c, "MIRVO_PEC.REGISTRO_ABATE",
                {{"ID_REGISTRO_ABATE", ++keys.record},
                 {"CODIGO_EMPRESA", company},
                 {"ID_LOTE_ABATE", keys.lot},
                 {"DATA_ABATE", plant.today},
                 {"SEQUENCIA_ABATE", sequence},
                 {"CRACHA", badge + QLatin1Char('/') + QString::number(sequence)},
                 {"SEXO", sexOf(species)},
                 {"NUMERO_BRINCO",
                  random.percent(70) ? QVariant(QStringLiteral("105") + digits(random, 12)) : none},
                 {"TAG_RFID",
                  random.percent(50) ? QVariant(QStringLiteral("982000") + digits(random, 9)) : none},
                 {"ID_DIA", document},
                 {"ID_RACA", 1 + random.below(kBreeds)},
                 {"ID_ESPECIE", species},
                 {"ID_IDADE", age},
                 {"ID_TIPIFICACAO_CARCACA", isClassified ? QVariant(cls.carcassTypification) : none},
                 {"ID_CARCACA_PESAGEM", isClassified && weighing ? QVariant(weighing) : none},
                 {"MOTIVO_DESCLASSIFICACAO", disqualified ? QVariant(QStringLiteral("CONT")) : none},
                 {"PROCEDENCIA_FINAL", isClassified || disqualified ? QVariant(finalDestination) : none},
                 {"PROCEDENCIA_FINAL_B",
                  bandWise && (isClassified || disqualified) ? QVariant(finalDestination) : none},
                 {"PROCEDENCIA_CLASSFINAL", isClassified ? QVariant(finalDestination) : none},
                 {"PROCEDENCIA_CLASSFINAL_B", isClassified && bandWise ? QVariant(finalDestination) : none},
                 {"ID_CLASSIFICACAO_AUTO", grade},
                 {"ID_CLASSIFICACAO_AUTO_B", gradeB},
                 {"SEQUENCIA_CLASSIFICACAO", isClassified ? QVariant(classified) : none},
                 {"ULTIMO_PONTO_ATUALIZADO", isClassified ? QStringLiteral("FIN") : QStringLiteral("CAL")},
                 {"ULTIMA_BANDA_CLASSIFICADA",
                  isClassified ? QVariant(bandWise ? QStringLiteral("B") : QStringLiteral("AB")) : none},
                 {"CLASSIFICADO", flag(isClassified)},
                 {"USUARIO_CLASSIFICACAO", isClassified ? QVariant(QLatin1String(kClassifierUser)) : none},
                 {"DATA_CLASSIFICACAO", isClassified ? QVariant(cls.at) : none},
                 {"CLASSIFICADO_DIF", 0},
                 {"ID_TIPIFICACAO", isClassified ? QVariant(cls.typification) : none},
                 {"ID_QUALIDADE", isClassified ? QVariant(cls.quality)
                                  : graded     ? QVariant(grade)
                                               : none},
                 {"ID_ENDERECO_ALMOXARIFADO", isClassified && cls.addressId ? QVariant(cls.addressId) : none},
                 {"CLASSIFICADO_BANDA_B", flag(isClassified && bandWise)},
                 {"USUARIO_CLASS_BANDA_B",
                  isClassified && bandWise ? QVariant(QLatin1String(kClassifierUser)) : none},
                 {"DATA_CLASS_BANDA_B", isClassified && bandWise ? QVariant(cls.at.addSecs(20)) : none},
                 {"CLASSIFICADO_DIF_BANDA_B", 0},
                 {"ID_TIPIFICACAO_B", isClassified && bandWise ? QVariant(cls.typification) : none},
                 {"ID_QUALIDADE_B", isClassified && bandWise ? QVariant(cls.quality)
                                    : graded && bandWise     ? QVariant(gradeB)
                                                             : none},
                 {"ID_ENDERECO_ALMOXARIFADO_B",
                  isClassified && bandWise && cls.addressId ? QVariant(cls.addressId) : none},
                 {"IMPRIMIU", flag(isClassified)},
                 {"PROCEDENCIA_IMPRESSAO", isClassified ? QVariant(finalDestination) : none},
                 {"PROCEDENCIA_IMPRESSAO_B", isClassified && bandWise ? QVariant(finalDestination) : none},
                 {"SEGUNDA_VIA", 0}});
        }
    }
}

} // namespace

void fillTodaysSlaughter(Plant& plant)
{
    // Suppliers and properties must exist before the orders that reference them.
    fillSuppliers(plant);
    Keys keys;
    // The band-wise company runs first; the shared Keys keep order, lot, record and weighing ids
    // unique across both companies.
    for (const qint64 company : {kBandWiseCompany, kWholeCarcassCompany}) {
        const int heads =
            company == plant.company ? plant.options.todayRecords : plant.options.otherCompanyRecords;
        // Negative head counts are treated as zero.
        slaughterOfCompany(plant, company, std::max(0, heads), keys);
    }
}

} // namespace mirvo::db::demo::detail
