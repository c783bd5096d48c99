#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace mirvo::db {
class Connection;
}

// The demo plant: one realistic meat plant in the suite's database. The demo starts on it and test
// fixtures build their plants with it, turning the knobs below instead of writing rows by hand.
namespace mirvo::db::demo {

// Company 1 classifies carcass halves separately (band A and band B); company 2 classifies whole
// carcasses. The session works as one of them.
enum class PlantType
{
    BandWise,
    WholeCarcass,
};

constexpr qint64 kBandWiseCompany = 1;
constexpr qint64 kWholeCarcassCompany = 2;

// Layout numbers of the two classification labels (MIRVO_VEN.LAYOUT_EXP).
constexpr qint64 kExportLayout = 10;   // fixed-width lines
constexpr qint64 kTemplateLayout = 20; // ZPL template for 203, 300 and 600 dpi

struct DemoPlantOptions
{
    // ---- The session's plant
    PlantType plant = PlantType::BandWise;

    // ---- This workstation (MIRVO_PCP.PARAMETRO_BALANCA of the session company)
    QString workstation;                           // empty: this machine's host name, upper case
    bool registerWorkstation = true;               // false: "Estação de trabalho não cadastrada."
    bool difWorkstation = false;                   // TERMINAL_DIF = 1
    bool serialLessTerminal = false;               // TERMINAL_SEM_PORTA_SERIAL = 1
    QString readerType = QStringLiteral("L");      // TIPO_LEITOR: "S" serial reader, "L" typing reader
    QString readerPort = QStringLiteral("COM1");   // PORTA_LEITOR
    QString printerPort1 = QStringLiteral("LPT1"); // PORTA_IMPRESSORA_1; empty: asked at start-up
    QString printerPort2;                          // PORTA_IMPRESSORA_2; empty: one printer
    int printerResolution = 1; // RESOLUCAO_IMPRESSORA_ZEBRA: 1 = 203, 2 = 300, 3 = 600 dpi

    // ---- Station parameters of the session company (MIRVO_PEC.PARAMETROS)
    QString identificationMethod = QStringLiteral("E"); // METODO_IDENTIFICA_ANIMAL_ABATE; "C" = badge only
    int classificationMode = 1;      // MODO_CLASSIFICACAO_FINAL: 0, 1 or 2 (weighing first)
    bool confirmGender = false;      // CONFIRMAR_GENERO_CLAS_FINAL
    bool genderAtFirstPoint = false; // INFORMA_GENERO_PRIMEIRO_PONTO
    bool anyActiveGender = true;     // ABATE_GENERO_NAO_NEGOCIADO: every active species, not the order's
    int automaticQuality = 0;  // UTILIZA_CLASS_AUTO_CARCACA: 0 chosen, 1 stored on the record, 2 grading API
    bool addressing = true;    // UTILIZA_END_CLASS_FINAL
    bool storagePlan = false;  // the production line's UTILIZA_PLANO_ARMAZENAGEM
    bool agePanel = true;      // INFORMAR_IDADE_CLASSIF_FINAL
    bool ageTolerance = false; // UTILIZA_TOLERANCIA_DESCL_IDADE
    int toleranceMonths = 0;   // TOLERANCIA_MES
    QString chronologyPoint = QStringLiteral("FIN"); // PONTO_DESCLASS_CRONOLOGIA
    bool occurrences = true;                         // UTILIZA_APONTAMENTO_OCORRENCIA
    bool validateBandOrder = false;                  // VALIDA_CLASSIF_FINAL_BANDA
    bool validateChamberDestination = false;         // VALIDA_DESTINO_CAMARA
    bool askLoginForManualEntry = true;              // SOLICITA_SENHA_CLASS_FINAL
    bool keepFocus = true;                           // MANTER_FOCO_CLASS_FINAL
    bool templateLabel = false;                      // the classification label is the ZPL template layout
    bool labelLayoutActive = true;                   // ATIVO of the classification label layout
    int labelCopies = 1;                             // QUANTIDADE_ETIQUETAS
    bool simultaneousLabels =
        false; // UTILIZA_ETIQUETAS_SIMULTANEAS (printer 1: pieces 1 and 3, printer 2: piece 2)
    bool labelsAtTraceabilityPoint = false; // LOCAL_IMP_ETQ_RASTREABILIDADE

    // ---- Suite configuration (MIRVO.CONFIG_MIRVO)
    QString slaughterSequenceType = QStringLiteral("E"); // TIPO_SEQUENCIA_ABATE; empty: not configured
    bool auditLog = true;                                // ATIVA_LOG_AUDITORIA
    QString countryCode = QStringLiteral("1058");        // CODIGO_PAIS_EMPRESA; "5860" shows the lots panel

    // ---- Today's slaughter (today = the database clock's date)
    int todayRecords = 300;       // carcasses of the session company
    int otherCompanyRecords = 60; // carcasses of the other company
    int headsPerLot = 60;
    int weighedPercent = 50; // share of each lot already weighed (the last weighing of a band-wise lot
                             // has only band A)
    bool difLot = true;      // the second lot of each company is weighed at the DIF terminal
    int classifiedToday = 0; // the first sequences of the session company already classified

    // ---- Services on loopback (MIRVO_MAT.INTEGRACAO_API / INTEGRACAO_RECURSO)
    int traceabilityPort = 18480;
    int gradingPort = 18481;
    bool traceabilityIntegration = true; // the row named "VANDORIX"
    QString serviceUser = QStringLiteral("classificacao@frigorifico-demo.com.br");
    QString servicePassword = QStringLiteral("demo"); // the peer needs it as stored

    // ---- Database users of the login dialog (MIRVO.USUARIO_BANCO; stored only as salted hashes).
    // SUPERVISOR may type badges by hand, OPERADOR may not. Empty: taken from the environment variables
    // MIRVO_DEMO_SENHA_SUPERVISOR and MIRVO_DEMO_SENHA_OPERADOR, else the demo defaults "supervisor" and
    // "operador".
    QString supervisorPassword;
    QString operatorPassword;

    // ---- A database that already holds a plant: refused unless replace is set
    bool replace = false;
    quint32 seed = 7415; // the same seed builds the same plant
};

// Company code of the session's plant.
qint64 sessionCompany(const DemoPlantOptions& options);
// The workstation name the plant registers: the option, or this machine's host name upper-cased.
QString workstationName(const DemoPlantOptions& options);

// Runs the migrations and fills the plant in one transaction, identical on every engine. A database that
// already holds a plant is refused (mirvo::Error) unless options.replace, which first empties every table
// of the suite. Leaves the connection's session company set to the plant's company.
void buildDemoPlant(Connection& connection, const DemoPlantOptions& options);

// Whether the database holds any company (a plant) already.
bool holdsPlant(Connection& connection);

struct SlaughterHistoryOptions
{
    int recordsPerDay = 1500; // a large plant
    QDate lastDay;            // default: the day before the database clock's date
    int recordsPerTransaction = 30000;
    // Called after every committed batch and at the end.
    std::function<void(qint64 done, qint64 total)> progress;
};

// Adds slaughter records over past dates (the newest on lastDay), classified, addressed, printed and
// weighed as old data would be, with their lots and purchase orders; about one record in five belongs to
// the whole-carcass company. Needs the demo plant. Ends with ANALYZE so plans see the data.
void addSlaughterHistory(Connection& connection, qint64 records, const SlaughterHistoryOptions& options = {});

} // namespace mirvo::db::demo
