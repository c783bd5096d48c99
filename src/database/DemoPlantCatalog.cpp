/*
 * Fills the demo plant's reference tables: companies, production lines, suite configuration and
 * staff, then ages and genders, products, species and breeds, carcass grades, slaughter
 * destinations with their disqualification reasons, and the weight classes and nomenclatures of
 * each company. Rows are inserted before the rows whose columns carry their ids, for example ages
 * before GENERO_IDADE and reasons before the destinations and links that name them. Ids are fixed
 * numbers or counters starting at 1, so each fresh build gives the same ids.
 */
#include "database/Connection.h"
#include "database/DemoPlantParts.h"

namespace mirvo::db::demo::detail {

namespace {

// Turns the UTF-8 literals of these tables, many of them with accented letters, into QString
// values.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

void fillGendersAndAges(Connection& c)
{
    struct Gender
    {
        int id;
        const char* description;
        std::initializer_list<int> ages; // empty: every age range is allowed
    };
    struct Age
    {
        int id;
        const char* description;
        int from;
        int to;
    };
    // The month ranges touch at their ends (24, 30, 36, 42) and the last one ends at 999, so every
    // age in months falls into at least one range.
    const Age ages[] = {
        {1, "0 DENTES - ATÉ 24 MESES", 0, 24},        {2, "2 DENTES - 24 A 30 MESES", 24, 30},
        {3, "4 DENTES - 30 A 36 MESES", 30, 36},      {4, "6 DENTES - 36 A 42 MESES", 36, 42},
        {5, "8 DENTES - ACIMA DE 42 MESES", 42, 999},
    };
    for (const Age& a : ages)
        insert(c, "MIRVO_PEC.IDADE",
               {{"ID_IDADE", a.id},
                {"DESCRICAO", s(a.description)},
                {"MESES_INICIO", a.from},
                {"MESES_FIM", a.to},
                {"ATIVO", 1}});
    // Each gender row is followed by one GENERO_IDADE row per listed age id, so FÊMEA JOVEM links
    // only to ages 1 and 2 and BUBALINO gets no link rows.
    const Gender genders[] = {
        {1, "MACHO", {1, 2, 3, 4, 5}},
        {2, "FÊMEA", {1, 2, 3, 4, 5}},
        {3, "FÊMEA JOVEM", {1, 2}},
        {4, "BUBALINO", {}},
    };
    for (const Gender& g : genders) {
        insert(c, "MIRVO_PEC.GENERO", {{"ID_GENERO", g.id}, {"DESCRICAO", s(g.description)}, {"ATIVO", 1}});
        for (int age : g.ages)
            insert(c, "MIRVO_PEC.GENERO_IDADE", {{"ID_GENERO", g.id}, {"ID_IDADE", age}});
    }
}

void fillProductsAndSpecies(Connection& c)
{
    struct Product
    {
        int id;
        const char* code;
        const char* description;
    };
    const Product products[] = {{1, "1001", "CARCAÇA BOVINA MACHO"},
                                {2, "1002", "CARCAÇA BOVINA FÊMEA"},
                                {3, "1003", "CARCAÇA BUBALINA"}};
    for (const Product& p : products)
        insert(c, "MIRVO_VEN.PRODUTO",
               {{"SEQUENCIAL_PRODUTO", p.id},
                {"CODIGO_PRODUTO", s(p.code)},
                {"DESCRICAO", s(p.description)},
                {"UNIDADE", QStringLiteral("KG")},
                {"ATIVO", 1}});
    struct Specie
    {
        int id;
        const char* description;
        const char* sex;
        int gender;
        int product;
        int active;
    };
    // Each species links a gender and a product by id, both inserted above; VACA DESCARTE is kept
    // inactive.
    const Specie species[] = {
        {kBoi, "BOI", "M", 1, 1, 1},       {kTouroInteiro, "TOURO INTEIRO", "M", 1, 1, 1},
        {kVaca, "VACA", "F", 2, 2, 1},     {kNovilha, "NOVILHA", "F", 3, 2, 1},
        {kBufalo, "BÚFALO", "M", 4, 3, 1}, {kVacaDescarte, "VACA DESCARTE", "F", 2, 2, 0},
    };
    for (const Specie& e : species)
        insert(c, "MIRVO_PEC.ESPECIE_GADO",
               {{"ID_ESPECIE_GADO", e.id},
                {"DESCRICAO", s(e.description)},
                {"SEXO", s(e.sex)},
                {"ID_GENERO", e.gender},
                {"SEQUENCIAL_PRODUTO", e.product},
                {"ATIVO", e.active}});
    const char* breeds[kBreeds] = {"NELORE", "ANGUS", "CRUZAMENTO INDUSTRIAL", "HEREFORD", "BRANGUS"};
    // Breed ids are the position plus 1; only positions 1 and 3, ANGUS (id 2) and HEREFORD (id 4),
    // get CONTROLA_CLASSIFICACAO_RACA = 1.
    for (int i = 0; i < kBreeds; ++i)
        insert(c, "MIRVO_PEC.RACA",
               {{"ID_RACA", i + 1},
                {"DESCRICAO", s(breeds[i])},
                {"CONTROLA_CLASSIFICACAO_RACA", i == 1 || i == 3 ? 1 : 0},
                {"ATIVO", 1}});
}

void fillClassifications(Connection& c)
{
    struct Typification
    {
        int id;
        const char* description;
        const char* abbreviation;
        double discount;
        int active;
    };
    // Only INDUSTRIALIZAÇÃO and the inactive CONDENADO carry a DESCONTO, 5 and 100.
    const Typification typifications[] = {
        {1, "EXPORTAÇÃO HILTON", "HIL", 0, 1}, {2, "EXPORTAÇÃO UNIÃO EUROPEIA", "UE", 0, 1},
        {3, "EXPORTAÇÃO CHINA", "CHN", 0, 1},  {4, "MERCADO INTERNO", "MI", 0, 1},
        {5, "INDUSTRIALIZAÇÃO", "IND", 5, 1},  {6, "CONDENADO", "CD", 100, 0},
    };
    for (const Typification& t : typifications)
        insert(c, "MIRVO_PEC.TIPIFICACAO_GADO",
               {{"ID_TIPIFICACAO_GADO", t.id},
                {"DESCRICAO", s(t.description)},
                {"DESCONTO", t.discount},
                {"SIGLA", s(t.abbreviation)},
                {"ATIVO", t.active}});
    const char* conformations[] = {"CONVEXA",      "SUBCONVEXA", "RETILÍNEA",
                                   "SUBRETILÍNEA", "CÔNCAVA",    "NÃO AVALIADA"};
    // Conformation ids run from 1 to 6; the ones whose index is below kActiveCarcassTypifications
    // are active.
    for (int i = 0; i < 6; ++i)
        insert(c, "MIRVO_PEC.TIPIFICACAO_CARCACA",
               {{"ID_TIPIFICACAO_CARCACA", i + 1},
                {"DESCRICAO", s(conformations[i])},
                {"ATIVO", i < kActiveCarcassTypifications ? 1 : 0}});
    // Fat cover; the automatic grading reports the grade in ID_CLASSIFICACAO.
    const char* qualities[] = {"1 - AUSENTE",  "2 - ESCASSA",   "3 - MEDIANA",
                               "4 - UNIFORME", "5 - EXCESSIVA", "SEM AVALIAÇÃO"};
    // An active quality's ID_CLASSIFICACAO equals its own id, so when index 2 is active, "3 -
    // MEDIANA" gets grade 3; inactive qualities get 0.
    for (int i = 0; i < 6; ++i)
        insert(c, "MIRVO_PEC.QUALIDADE_CARCACA",
               {{"ID_QUALIDADE_CARCACA", i + 1},
                {"DESCRICAO", s(qualities[i])},
                {"ID_CLASSIFICACAO", i < kActiveQualities ? i + 1 : 0},
                {"ATIVO", i < kActiveQualities ? 1 : 0}});
}

void fillDestinations(Connection& c)
{
    struct Reason
    {
        const char* abbreviation;
        const char* description;
        int active;
    };
    const Reason reasons[] = {
        {"I#D.I.A.", "IDADE DIVERGENTE DO D.I.A.", 1},
        {"CRONO", "CRONOLOGIA FORA DO LIMITE DO DESTINO", 1},
        {"CONT", "CONTUSÃO", 1},
        {"ABSC", "ABSCESSO", 1},
        {"TBC", "TUBERCULOSE (DESATIVADO)", 0},
    };
    // Reasons are named by SIGLA and are written before the destinations and links that name them;
    // TBC stays inactive.
    for (const Reason& r : reasons)
        insert(c, "MIRVO_PEC.MOTIVO_DESCLASSIFICACAO",
               {{"SIGLA", s(r.abbreviation)}, {"DESCRICAO", s(r.description)}, {"ATIVO", r.active}});
    struct Destination
    {
        int id;
        const char* description;
        const char* abbreviation;
        int priority;
        const char* type;
        int chronology;
        int minMonths;
        int maxMonths;
        int active;
    };
    // Priority 1 is the most demanding market.
    const Destination destinations[] = {
        {1, "COTA HILTON", "HILTON", 1, "P", 1, 0, 30, 1},
        {2, "UNIÃO EUROPEIA", "UE", 2, "P", 1, 0, 30, 1},
        {3, "CHINA", "CHINA", 3, "P", 1, 0, 30, 1},
        {4, "LISTA GERAL", "LG", 4, "P", 0, 0, 0, 1},
        {5, "MERCADO INTERNO", "MI", 5, "P", 0, 0, 0, 1},
        {6, "INDUSTRIALIZAÇÃO", "IND", 6, "I", 0, 0, 0, 1},
        {7, "RÚSSIA (SUSPENSO)", "RUS", 3, "P", 0, 0, 0, 0},
    };
    // The chronology columns (the month bounds and the CRONO reason) are filled only where
    // EXIGENCIA_CRONOLOGIA is 1, which is destinations 1 to 3 with months 0 to 30, and are null
    // elsewhere. The inactive destination 7 shares priority 3 with CHINA.
    for (const Destination& d : destinations)
        insert(c, "MIRVO_PEC.DESTINO_ABATE",
               {{"ID_DESTINO_ABATE", d.id},
                {"DESCRICAO", s(d.description)},
                {"SIGLA", s(d.abbreviation)},
                {"PRIORIDADE", d.priority},
                {"TIPO_DESTINO", s(d.type)},
                {"EXIGENCIA_CRONOLOGIA", d.chronology},
                {"MES_MININO_CRONOLOGIA", d.chronology ? QVariant(d.minMonths) : QVariant()},
                {"MES_MAXIMO_CRONOLOGIA", d.chronology ? QVariant(d.maxMonths) : QVariant()},
                {"MOTIVO_DESCLASS_CRONOLOGIA", d.chronology ? QVariant(QStringLiteral("CRONO")) : QVariant()},
                {"ATIVO", d.active}});
    struct DestinationReason
    {
        int destination;
        const char* reason;
        int disqualifies;
    };
    // Each pair names a destination id and a reason SIGLA. Some are stored with DESCLASSIFICA 0,
    // for example CONT for destination 2, and destination 1 also links the inactive TBC reason.
    const DestinationReason links[] = {
        {1, "I#D.I.A.", 1}, {1, "CRONO", 1}, {1, "CONT", 1}, {1, "ABSC", 1},     {2, "I#D.I.A.", 1},
        {2, "CRONO", 1},    {2, "CONT", 0},  {2, "ABSC", 1}, {3, "I#D.I.A.", 0}, {3, "CRONO", 1},
        {3, "ABSC", 1},     {4, "ABSC", 1},  {1, "TBC", 1},
    };
    for (const DestinationReason& l : links)
        insert(c, "MIRVO_PEC.DESTINO_ABATE_MOTIVO",
               {{"ID_DESTINO_ABATE", l.destination},
                {"MOTIVO_DESCLASSIFICACAO", s(l.reason)},
                {"DESCLASSIFICA", l.disqualifies}});
    const char* occurrences[] = {"HEMATOMA",    "CONTUSÃO",           "ABSCESSO",
                                 "FRATURA",     "CONTAMINAÇÃO FECAL", "CONTAMINAÇÃO BILIAR",
                                 "CISTICERCOSE"};
    // Occurrence ids run from 1 to 7, and the same text fills both CODIGO and DESCRICAO.
    for (int i = 0; i < 7; ++i)
        insert(c, "MIRVO_PEC.OCORRENCIA_QUALIDADE",
               {{"ID_OCORRENCIA_QUALIDADE", i + 1},
                {"CODIGO", s(occurrences[i])},
                {"DESCRICAO", s(occurrences[i])},
                {"ATIVO", 1}});
}

void fillWeightClassesAndNomenclatures(Connection& c)
{
    // The nomenclature counter lives outside the company loop, so ids keep counting across both
    // companies instead of restarting at 1.
    int nomenclature = 0;
    for (const qint64 company : {kBandWiseCompany, kWholeCarcassCompany}) {
        // Each species id from kBoi through kBufalo gets every one of the kWeightClassCount
        // classes for each company, with ids from weightClassId so the nomenclatures below can
        // name them.
        for (int species = kBoi; species <= kBufalo; ++species) {
            for (int k = 1; k <= kWeightClassCount; ++k) {
                const WeightClass& w = kWeightClasses[k - 1];
                insert(c, "MIRVO_PEC.CLASSIFICACAO_PESAGEM",
                       {{"ID_CLASSIFICACAO_PESAGEM", weightClassId(company, species, k)},
                        {"CODIGO_EMPRESA", company},
                        {"ID_ESPECIE_GADO", species},
                        {"DESCRICAO", s(w.description)},
                        {"PESO_INICIAL", w.from},
                        {"PESO_FINAL", w.to},
                        {"ATIVO", 1}});
            }
        }
        // Nomenclatures of young steers and heifers of breeds under classification control.
        for (const int species : {int(kBoi), int(kNovilha)}) {
            for (int age = 1; age <= 2; ++age) {
                // Since k starts at 3, each company gets 2 species × 2 ages × 3 qualities ×
                // (kWeightClassCount − 2) weight classes.
                for (int quality = 2; quality <= 4; ++quality) {
                    for (int k = 3; k <= kWeightClassCount; ++k) {
                        ++nomenclature;
                        // For example, species kBoi, age 1, quality 2 and class 3 give the SIGLA
                        // "BJ1Q2P3" and the description "NOVILHO PRECOCE BJ1Q2P3".
                        const QString abbreviation =
                            QStringLiteral("%1%2Q%3P%4")
                                .arg(species == kBoi ? QStringLiteral("BJ") : QStringLiteral("NJ"))
                                .arg(age)
                                .arg(quality)
                                .arg(k);
                        insert(
                            c, "MIRVO_PEC.NOMENCLATURA_ABATE",
                            {{"ID_NOMENCLATURA_ABATE", nomenclature},
                             {"CODIGO_EMPRESA", company},
                             {"ID_ESPECIE_GADO", species},
                             {"ID_IDADE", age},
                             {"ID_QUALIDADE_CARCACA", quality},
                             {"ID_CLASSIFICACAO_PESAGEM", weightClassId(company, species, k)},
                             {"DESCRICAO", (species == kBoi ? s("NOVILHO PRECOCE ") : s("NOVILHA PRECOCE ")) +
                                               abbreviation},
                             {"SIGLA", abbreviation}});
                    }
                }
            }
        }
    }
}

} // namespace

void fillCompanies(Plant& plant)
{
    Connection& c = plant.connection;
    const DemoPlantOptions& o = plant.options;
    struct Company
    {
        qint64 code;
        const char* name;
        const char* tradeName;
        const char* city;
        const char* state;
        const char* branch; // of the CNPJ
    };
    const Company companies[] = {
        {kBandWiseCompany, "FRIGORÍFICO SERRA AZUL LTDA", "SERRA AZUL - CAMPO VERDE", "CAMPO VERDE", "MT",
         "0001"},
        {kWholeCarcassCompany, "FRIGORÍFICO SERRA AZUL LTDA", "SERRA AZUL - RIO CLARO", "RIO CLARO", "GO",
         "0002"},
    };
    // Both companies are written whatever the plant type, each with its own production line. The
    // storage-plan flag is set only on the session company's line, and only when the option asks
    // for it.
    for (const Company& e : companies) {
        // The CGC is built from one shared 8-digit root plus the company's 4-digit branch, 12
        // digits passed to withCheckDigits. INSCRICAO_ESTADUAL pads code × 7919 to 7 digits, so
        // company 1 gets "13320007919" and company 2 gets "13320015838".
        insert(c, "MIRVO_FIS.EMPRESA",
               {{"CODIGO_EMPRESA", e.code},
                {"RAZAO_SOCIAL", s(e.name)},
                {"NOME_FANTASIA", s(e.tradeName)},
                {"CGC", formatCnpj(withCheckDigits(QStringLiteral("48732915") + QLatin1String(e.branch)))},
                {"INSCRICAO_ESTADUAL", QStringLiteral("1332%1").arg(e.code * 7919, 7, 10, QLatin1Char('0'))},
                {"CIDADE", s(e.city)},
                {"UF", s(e.state)},
                {"ATIVO", 1}});
        insert(c, "MIRVO_PCP.LINHA_PRODUCAO",
               {{"ID_LINHA_PRODUCAO", productionLine(e.code)},
                {"CODIGO_EMPRESA", e.code},
                {"DESCRICAO", s("LINHA DE ABATE BOVINOS")},
                {"UTILIZA_PLANO_ARMAZENAGEM", flag(e.code == plant.company && o.storagePlan)},
                {"ATIVO", 1}});
    }
    // A single configuration row, id 1, carries the suite-wide options.
    insert(c, "MIRVO.CONFIG_MIRVO",
           {{"ID_CONFIG", 1},
            {"TIPO_SEQUENCIA_ABATE", text(o.slaughterSequenceType)},
            {"ATIVA_LOG_AUDITORIA", flag(o.auditLog)},
            {"CODIGO_PAIS_EMPRESA", text(o.countryCode)}});
    struct Employee
    {
        const char* name;
        const char* user;
        int manualBadge;
    };
    const Employee staff[] = {{"MARIA APARECIDA DOS SANTOS", "SUPERVISOR", 1},
                              {"JOSÉ CARLOS PEREIRA", "OPERADOR", 0},
                              {"ANTÔNIO MARCOS RIBEIRO", kClassifierUser, 1},
                              {"LUCAS HENRIQUE ALVES", "BALANCA", 0}};
    int id = 0;
    // All staff belong to the session company. Through the pre-increment, ids 1 to 4 follow the
    // list order, and only SUPERVISOR and the classifier user may type badges by hand.
    for (const Employee& e : staff)
        insert(c, "MIRVO_RH.FUNCIONARIO",
               {{"ID_FUNCIONARIO", ++id},
                {"CODIGO_EMPRESA", plant.company},
                {"NOME", s(e.name)},
                {"USERNAME", s(e.user)},
                {"PERMITE_DIGIT_MANUAL_CRACHA", e.manualBadge},
                {"ATIVO", 1}});
}

void fillCatalogues(Plant& plant)
{
    Connection& c = plant.connection;
    // Genders and ages come before species, which name a gender and a product. Species come before
    // the weight classes and nomenclatures built for them.
    fillGendersAndAges(c);
    fillProductsAndSpecies(c);
    fillClassifications(c);
    fillDestinations(c);
    fillWeightClassesAndNomenclatures(c);
}

} // namespace mirvo::db::demo::detail
