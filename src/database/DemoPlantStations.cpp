/*
 * Seeds the demo plant's integration endpoints, its scale and classification workstations, and the
 * per-company slaughter parameters. The integration APIs get fixed ids that the parameter rows
 * point at, and every URL is a loopback address on a port from the options. insertWorkstation
 * derives the serial and printer columns from which Workstation fields are filled. Both companies
 * get the same fixed stations and a parameter row. Only the session company gets its own
 * workstation and its option values; the other company uses defaults.
 */
#include "database/Connection.h"
#include "database/DemoPlantParts.h"

namespace mirvo::db::demo::detail {

namespace {

// These are the fixed ids of the two INTEGRACAO_API rows. kGradingApi is also written into each
// company's parameters.
constexpr int kTraceabilityApi = 1;
constexpr int kGradingApi = 2;

QString loopback(int port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Describes one PARAMETRO_BALANCA row. An empty scale means a non-scale station, an empty
// readerType means no reader, and empty printer ports mean no printers.
struct Workstation
{
    QString name;
    int dif = 0;
    // scale terminals
    QString scale;
    QString scalePort;
    // classification stations
    QString readerType;
    QString readerPort;
    QString printer1;
    QString printer2;
    QString resolution;
    int serialLess = 0;
};

Workstation named(const QString& name)
{
    Workstation w;
    w.name = name;
    return w;
}

void insertWorkstation(Connection& c, int id, qint64 company, const Workstation& w)
{
    // Only scale terminals get the fixed framing and serial columns; other stations store null
    // there.
    const bool isScale = !w.scale.isEmpty();
    // Printer 2 counts only when printer 1 is set. LPT1 alone gives 1, and none gives 0, which is
    // stored as null.
    const int printers = w.printer1.isEmpty() ? 0 : (w.printer2.isEmpty() ? 1 : 2);
    insert(
        c, "MIRVO_PCP.PARAMETRO_BALANCA",
        {{"ID_PARAMETRO_BALANCA", id},
         {"CODIGO_EMPRESA", company},
         {"ESTACAO", w.name},
         {"ARMAZENA_BUFFER", 0},
         {"BALANCA", text(w.scale)},
         {"PORTA", text(w.scalePort)},
         {"SLEEP", isScale ? QVariant(150) : QVariant()},
         {"CARACTER_ESTAB", isScale ? QVariant(QStringLiteral(" ")) : QVariant()},
         {"CARACTER_ZERADA", isScale ? QVariant(QStringLiteral("M")) : QVariant()},
         {"MASCARA_STRING_PESO", isScale ? QVariant(QStringLiteral("000000")) : QVariant()},
         {"UTILIZA_ESTABILIZACAO_BALANCA", 1},
         {"UTILIZA_ESTABILIZACAO_BALANCAO", 1},
         {"TAMANHO_STRING", isScale ? QVariant(16) : QVariant()},
         {"NUMERO_DECIMAIS", isScale ? QVariant(1) : QVariant()},
         {"INICIO_STRING", isScale ? QVariant(2) : QVariant()},
         {"FIM_STRING", isScale ? QVariant(13) : QVariant()},
         {"POSICOES_PESO", isScale ? QVariant(4) : QVariant()},
         {"POSICOES_ESTAB", isScale ? QVariant(2) : QVariant()},
         {"QUANTIDADE_VERIFICACAO_PESO", isScale ? QVariant(3) : QVariant()},
         {"VARIACAO_VERIFICACAO_PESO", isScale ? QVariant(0.5) : QVariant()},
         {"BITS_SEGUNDOS", isScale ? QVariant(9600) : QVariant()},
         {"BITS_DADOS", isScale ? QVariant(8) : QVariant()},
         {"BITS_PARADA", isScale ? QVariant(1) : QVariant()},
         {"PARIDADE", isScale ? QVariant(QStringLiteral("NENHUM")) : QVariant()},
         {"CONTROLE_FLUXO", isScale ? QVariant(QStringLiteral("NENHUM")) : QVariant()},
         {"PORTA_LEITOR", text(w.readerPort)},
         {"TIPO_LEITOR", text(w.readerType)},
         {"BITS_SEGUNDOS_LEITOR", w.readerType.isEmpty() ? QVariant() : QVariant(9600)},
         {"BITS_DADOS_LEITOR", w.readerType.isEmpty() ? QVariant() : QVariant(8)},
         {"BITS_PARADA_LEITOR", w.readerType.isEmpty() ? QVariant() : QVariant(1)},
         {"PARIDADE_LEITOR", w.readerType.isEmpty() ? QVariant() : QVariant(QStringLiteral("NENHUM"))},
         {"CONTROLE_FLUXO_LEITOR", w.readerType.isEmpty() ? QVariant() : QVariant(QStringLiteral("NENHUM"))},
         {"ENVIAR_FEEDBACK_LEITOR_SERIAL", 0},
         {"ATIVA_LEITOR_2", 0},
         {"UTILIZA_LEITOR_PH", 0},
         {"USA_SPOOL_IMPRESSAO_ETIQUETA", 0},
         {"TERMINAL_SEM_PORTA_SERIAL", w.serialLess},
         // Never null: the weighing link compares the DIF flags of two workstations.
         {"TERMINAL_DIF", w.dif},
         {"QTDE_IMPRESSORAS_ESTACAO", printers == 0 ? QVariant() : QVariant(printers)},
         {"PORTA_IMPRESSORA_1", text(w.printer1)},
         {"PORTA_IMPRESSORA_2", text(w.printer2)},
         {"RESOLUCAO_IMPRESSORA_ZEBRA", text(w.resolution)}});
}

} // namespace

void fillIntegration(Plant& plant)
{
    Connection& c = plant.connection;
    const DemoPlantOptions& o = plant.options;
    // Resource ids run on from the traceability resources. The grading resource is therefore 9
    // with traceability on and 1 with it off.
    int resource = 0;
    if (o.traceabilityIntegration) {
        insert(c, "MIRVO_MAT.INTEGRACAO_API",
               {{"ID_INTEGRACAO_API", kTraceabilityApi},
                {"NOME", QStringLiteral("VANDORIX")},
                {"USUARIO", o.serviceUser},
                {"SENHA", o.servicePassword},
                {"URL", loopback(o.traceabilityPort)},
                {"ATIVO", 1}});
        // Each of these resources stores a full URL: the loopback base, a fixed path segment, then
        // the resource name.
        const char* resources[] = {"EnviaCorrelacionamentoAbate",
                                   "EnviaClassificacaoAbate",
                                   "SolicitaCodigoBarras",
                                   "AtualizaPesoResgate",
                                   "EscalaAbate",
                                   "CancelaPeso",
                                   "CancelaPesoMorto",
                                   "AtualizaPeso"};
        for (const char* name : resources)
            insert(c, "MIRVO_MAT.INTEGRACAO_RECURSO",
                   {{"ID_INTEGRACAO_RECURSO", ++resource},
                    {"ID_INTEGRACAO_API", kTraceabilityApi},
                    {"NOME_RECURSO", QLatin1String(name)},
                    {"STORED_PROCEDURE",
                     loopback(o.traceabilityPort) + QStringLiteral("/Vandorix/") + QLatin1String(name)},
                    {"DESCRICAO", QLatin1String(name)}});
    }
    // The grading API is inserted regardless of options, because every parameter row references
    // kGradingApi.
    insert(c, "MIRVO_MAT.INTEGRACAO_API",
           {{"ID_INTEGRACAO_API", kGradingApi},
            {"NOME", QStringLiteral("CLASSIFICACAO AUTOMATIZADA 2.0")},
            {"USUARIO", o.serviceUser},
            {"SENHA", o.servicePassword},
            {"URL", loopback(o.gradingPort)},
            {"ATIVO", 1}});
    // The second transport appends the resource's path to the API's address.
    insert(c, "MIRVO_MAT.INTEGRACAO_RECURSO",
           {{"ID_INTEGRACAO_RECURSO", ++resource},
            {"ID_INTEGRACAO_API", kGradingApi},
            {"NOME_RECURSO", QStringLiteral("ConsultaSequencial")},
            {"STORED_PROCEDURE", QStringLiteral("/api/classificacao/sequencial")},
            {"DESCRICAO", QString::fromUtf8("Classificação automática da carcaça por sequencial")}});
}

void fillWorkstations(Plant& plant)
{
    Connection& c = plant.connection;
    const DemoPlantOptions& o = plant.options;
    int id = 0;
    // Each company gets four stations, with ids running on across companies: 1–4 for the band-wise
    // company and 5–8 for the other.
    for (const qint64 company : {kBandWiseCompany, kWholeCarcassCompany}) {
        Workstation scale = named(QLatin1String(kScale));
        scale.scale = QStringLiteral("TOLEDO 9091");
        scale.scalePort = QStringLiteral("COM1");
        insertWorkstation(c, ++id, company, scale);
        // The copies keep the scale's serial settings; only the name changes, plus the DIF flag
        // for the DIF scale.
        Workstation scale2 = scale;
        scale2.name = QLatin1String(kScale2);
        insertWorkstation(c, ++id, company, scale2);
        Workstation dif = scale;
        dif.name = QLatin1String(kDifScale);
        dif.dif = 1;
        insertWorkstation(c, ++id, company, dif);
        Workstation other = named(QLatin1String(kOtherStation));
        other.readerType = QStringLiteral("S");
        other.readerPort = QStringLiteral("COM2");
        other.printer1 = QStringLiteral("LPT1");
        other.resolution = QStringLiteral("1");
        insertWorkstation(c, ++id, company, other);
    }
    // The session's own workstation is added only when requested and when its name differs from
    // the fixed ones. Otherwise the session company would get a second row under one of those
    // names.
    if (!o.registerWorkstation || plant.workstation == QLatin1String(kScale) ||
        plant.workstation == QLatin1String(kScale2) || plant.workstation == QLatin1String(kDifScale) ||
        plant.workstation == QLatin1String(kOtherStation))
        return;
    Workstation self = named(plant.workstation);
    self.dif = o.difWorkstation ? 1 : 0;
    self.readerType = o.readerType;
    self.readerPort = o.readerPort;
    self.printer1 = o.printerPort1;
    self.printer2 = o.printerPort2;
    self.resolution = QString::number(o.printerResolution);
    self.serialLess = o.serialLessTerminal ? 1 : 0;
    // The options supply its DIF flag, reader, printers, resolution and serial-less mode. It takes
    // the next id, which is 9.
    insertWorkstation(c, ++id, plant.company, self);
}

void fillParameters(Plant& plant)
{
    Connection& c = plant.connection;
    const DemoPlantOptions defaults;
    for (const qint64 company : {kBandWiseCompany, kWholeCarcassCompany}) {
        // The session company reads plant.options; the other company reads default options.
        const DemoPlantOptions& o = company == plant.company ? plant.options : defaults;
        // Band disqualification follows whether the company is band-wise, not an option.
        // ID_API_CLASS_AUTO_CARCACA points at the grading API that fillIntegration always inserts.
        insert(c, "MIRVO_PEC.PARAMETROS",
               {{"CODIGO_EMPRESA", company},
                {"LAYOUT_ETIQUETA_CLASSIFICACAO", o.templateLabel ? kTemplateLayout : kExportLayout},
                {"QUANTIDADE_ETIQUETAS", o.labelCopies},
                {"UTILIZA_END_CLASS_FINAL", flag(o.addressing)},
                {"INFORMA_GENERO_PRIMEIRO_PONTO", flag(o.genderAtFirstPoint)},
                {"MODO_CLASSIFICACAO_FINAL", o.classificationMode},
                {"SOLICITA_SENHA_CLASS_FINAL", flag(o.askLoginForManualEntry)},
                {"MANTER_FOCO_CLASS_FINAL", flag(o.keepFocus)},
                {"INFORMAR_IDADE_CLASSIF_FINAL", flag(o.agePanel)},
                {"MODO_DESCLASSIFICACAO_RASTREAB", 0},
                {"TOLERANCIA_MES", o.toleranceMonths},
                {"UTILIZA_TOLERANCIA_DESCL_IDADE", flag(o.ageTolerance)},
                {"LOCAL_IMP_ETQ_RASTREABILIDADE", flag(o.labelsAtTraceabilityPoint)},
                {"UTILIZA_ETIQUETAS_SIMULTANEAS", flag(o.simultaneousLabels)},
                // Printer 1 takes the hindquarter and the forequarter, printer 2 the flank.
                {"IMPRIMIR_P1_TRASEIRO", 1},
                {"IMPRIMIR_P1_DIANTEIRO", 1},
                {"IMPRIMIR_P1_PONTA_AGULHA", 0},
                {"IMPRIMIR_P2_TRASEIRO", 0},
                {"IMPRIMIR_P2_DIANTEIRO", 0},
                {"IMPRIMIR_P2_PONTA_AGULHA", 1},
                {"UTILIZA_APONTAMENTO_OCORRENCIA", flag(o.occurrences)},
                {"PONTO_DESCLASS_CRONOLOGIA", text(o.chronologyPoint)},
                {"UTILIZA_DESCLASSIFICACAO_BANDA", flag(isBandWise(company))},
                {"VALIDA_DESTINO_CAMARA", flag(o.validateChamberDestination)},
                {"VALIDA_CLASSIF_FINAL_BANDA", flag(o.validateBandOrder)},
                {"CONFIRMAR_GENERO_CLAS_FINAL", flag(o.confirmGender)},
                {"UTILIZA_CLASS_AUTO_CARCACA", o.automaticQuality},
                {"ID_API_CLASS_AUTO_CARCACA", kGradingApi},
                {"METODO_IDENTIFICA_ANIMAL_ABATE", text(o.identificationMethod)},
                {"ID_QUALIDADE_CARCACA_IA", 3},
                {"ABATE_GENERO_NAO_NEGOCIADO", flag(o.anyActiveGender)}});
    }
}

} // namespace mirvo::db::demo::detail
