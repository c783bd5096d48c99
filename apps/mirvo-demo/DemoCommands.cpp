/*
 * Builds the command-line front of the demo. run registers the fixed options plus one option per
 * plant knob, checks for a single positional command and hands the parser to build, explainCommand
 * or lineCommand. build turns the knobs that are set into DemoPlantOptions, opens the database
 * (creating it if needed) and refuses a non-empty one unless --replace is given. It then builds
 * the plant, optionally appends history and prints row counts. explainCommand renders a Markdown
 * report of each hot statement's plan and timing and exits with 2 when any plan reads a history
 * table in full. User-facing failures travel as a thrown Error carrying the message.
 */
#include "DemoCommands.h"

#include "LinhaComando.h"
#include "QueryPlans.h"

#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <functional>
#include <vector>

namespace mirvo::demo {

namespace {

using db::demo::DemoPlantOptions;

// One stdout stream shared by every caller and created on first use; Qt::endl or an explicit flush
// pushes its text out.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The same for stderr: progress and timing lines go here, so stdout carries only the results, the
// row counts and the report.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Parses the whole text as a decimal int. Any other text, such as "12abc", an empty value or a
// number beyond the int range, throws an Error naming the option.
int toInt(const QString& option, const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("Valor inválido para --%1: %2").arg(option, text));
    return value;
}

// Accepts 1 or sim (any case) as true and 0, nao or não (any case) as false; anything else, e.g.
// "2" or "yes", throws an Error.
bool toYesNo(const QString& option, const QString& text)
{
    if (text == QLatin1String("1") || text.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
        return true;
    if (text == QLatin1String("0") || text.compare(QLatin1String("nao"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("não"), Qt::CaseInsensitive) == 0)
        return false;
    throw Error(QStringLiteral("Valor inválido para --%1: %2 (use 1 ou 0)").arg(option, text));
}

// One knob of the plant: a command-line option that sets one field of the options.
struct Knob
{
    QString name;
    QString valueName;
    QString description;
    // Converts the option's text into its field; it may throw on a bad value, and since build
    // applies knobs before connecting, that aborts before any database is opened.
    std::function<void(DemoPlantOptions&, const QString&)> apply;
};

// Each macro yields a Knob whose value name shows the expected form (N, 1|0 or TEXTO) and whose
// apply converts with toInt, with toYesNo, or not at all.
#define MIRVO_INT_KNOB(NAME, FIELD, TEXT)                                                                    \
    Knob                                                                                                     \
    {                                                                                                        \
        QStringLiteral(NAME), QStringLiteral("N"), QStringLiteral(TEXT),                                     \
            [](DemoPlantOptions& o, const QString& v) { o.FIELD = toInt(QStringLiteral(NAME), v); }          \
    }
#define MIRVO_FLAG_KNOB(NAME, FIELD, TEXT)                                                                   \
    Knob                                                                                                     \
    {                                                                                                        \
        QStringLiteral(NAME), QStringLiteral("1|0"), QStringLiteral(TEXT),                                   \
            [](DemoPlantOptions& o, const QString& v) { o.FIELD = toYesNo(QStringLiteral(NAME), v); }        \
    }
#define MIRVO_TEXT_KNOB(NAME, FIELD, TEXT)                                                                   \
    Knob                                                                                                     \
    {                                                                                                        \
        QStringLiteral(NAME), QStringLiteral("TEXTO"), QStringLiteral(TEXT),                                 \
            [](DemoPlantOptions& o, const QString& v) { o.FIELD = v; }                                       \
    }

// Built once on first call and shared by run, which registers each knob as an option, and build,
// which applies the ones that are set; a knob's name is both its option name and the key looked up
// in the parser.
const std::vector<Knob>& knobs()
{
    static const std::vector<Knob> list{
        Knob{QStringLiteral("plant"), QStringLiteral("banda|inteira"),
             QStringLiteral("planta da sessão: empresa 1 classifica por banda, empresa 2 a carcaça inteira"),
             [](DemoPlantOptions& o, const QString& v) {
                 // Only the exact words banda and inteira are accepted, and case matters here,
                 // unlike in toYesNo.
                 if (v == QLatin1String("banda"))
                     o.plant = db::demo::PlantType::BandWise;
                 else if (v == QLatin1String("inteira"))
                     o.plant = db::demo::PlantType::WholeCarcass;
                 else
                     throw Error(QStringLiteral("Valor inválido para --plant: %1 (banda ou inteira)").arg(v));
             }},
        MIRVO_TEXT_KNOB("workstation", workstation, "nome da estação (padrão: o desta máquina)"),
        MIRVO_FLAG_KNOB("register-workstation", registerWorkstation, "estação cadastrada"),
        MIRVO_FLAG_KNOB("dif", difWorkstation, "estação DIF"),
        MIRVO_FLAG_KNOB("serial-less", serialLessTerminal, "terminal sem porta serial"),
        MIRVO_TEXT_KNOB("reader-type", readerType, "TIPO_LEITOR: S serial, L teclado"),
        MIRVO_TEXT_KNOB("reader-port", readerPort, "porta do leitor"),
        MIRVO_TEXT_KNOB("printer1", printerPort1, "porta da impressora 1 (vazio: perguntada ao abrir)"),
        MIRVO_TEXT_KNOB("printer2", printerPort2, "porta da impressora 2"),
        MIRVO_INT_KNOB("resolution", printerResolution, "resolução Zebra: 1 = 203, 2 = 300, 3 = 600 dpi"),
        MIRVO_TEXT_KNOB("method", identificationMethod, "METODO_IDENTIFICA_ANIMAL_ABATE (C = só o crachá)"),
        MIRVO_INT_KNOB("mode", classificationMode, "MODO_CLASSIFICACAO_FINAL 0, 1 ou 2"),
        MIRVO_FLAG_KNOB("confirm-gender", confirmGender, "CONFIRMAR_GENERO_CLAS_FINAL"),
        MIRVO_FLAG_KNOB("gender-first-point", genderAtFirstPoint, "INFORMA_GENERO_PRIMEIRO_PONTO"),
        MIRVO_FLAG_KNOB("any-gender", anyActiveGender, "ABATE_GENERO_NAO_NEGOCIADO"),
        MIRVO_INT_KNOB("auto-quality", automaticQuality, "UTILIZA_CLASS_AUTO_CARCACA 0, 1 ou 2"),
        MIRVO_FLAG_KNOB("addressing", addressing, "UTILIZA_END_CLASS_FINAL"),
        MIRVO_FLAG_KNOB("storage-plan", storagePlan, "linha de produção com plano de armazenagem"),
        MIRVO_FLAG_KNOB("age-panel", agePanel, "INFORMAR_IDADE_CLASSIF_FINAL"),
        MIRVO_FLAG_KNOB("age-tolerance", ageTolerance, "UTILIZA_TOLERANCIA_DESCL_IDADE"),
        MIRVO_INT_KNOB("tolerance-months", toleranceMonths, "TOLERANCIA_MES"),
        MIRVO_TEXT_KNOB("chronology-point", chronologyPoint, "PONTO_DESCLASS_CRONOLOGIA"),
        MIRVO_FLAG_KNOB("occurrences", occurrences, "UTILIZA_APONTAMENTO_OCORRENCIA"),
        MIRVO_FLAG_KNOB("validate-band-order", validateBandOrder, "VALIDA_CLASSIF_FINAL_BANDA"),
        MIRVO_FLAG_KNOB("validate-chamber-destination", validateChamberDestination, "VALIDA_DESTINO_CAMARA"),
        MIRVO_FLAG_KNOB("login-for-manual-entry", askLoginForManualEntry, "SOLICITA_SENHA_CLASS_FINAL"),
        MIRVO_FLAG_KNOB("keep-focus", keepFocus, "MANTER_FOCO_CLASS_FINAL"),
        MIRVO_FLAG_KNOB("zpl-label", templateLabel, "etiqueta de classificação em modelo ZPL"),
        MIRVO_FLAG_KNOB("label-active", labelLayoutActive, "layout da etiqueta ativo"),
        MIRVO_INT_KNOB("copies", labelCopies, "QUANTIDADE_ETIQUETAS"),
        MIRVO_FLAG_KNOB("simultaneous-labels", simultaneousLabels, "UTILIZA_ETIQUETAS_SIMULTANEAS"),
        MIRVO_FLAG_KNOB("labels-at-traceability", labelsAtTraceabilityPoint, "LOCAL_IMP_ETQ_RASTREABILIDADE"),
        MIRVO_TEXT_KNOB("sequence-type", slaughterSequenceType,
                        "TIPO_SEQUENCIA_ABATE (vazio: não configurado)"),
        MIRVO_FLAG_KNOB("audit-log", auditLog, "ATIVA_LOG_AUDITORIA"),
        MIRVO_TEXT_KNOB("country-code", countryCode, "CODIGO_PAIS_EMPRESA (5860 mostra o painel de lotes)"),
        MIRVO_INT_KNOB("today", todayRecords, "carcaças de hoje da empresa da sessão"),
        MIRVO_INT_KNOB("other-company", otherCompanyRecords, "carcaças de hoje da outra empresa"),
        MIRVO_INT_KNOB("heads-per-lot", headsPerLot, "cabeças por lote"),
        MIRVO_INT_KNOB("weighed-percent", weighedPercent, "parte de cada lote já pesada (%)"),
        MIRVO_FLAG_KNOB("dif-lot", difLot, "segundo lote pesado no terminal DIF"),
        MIRVO_INT_KNOB("classified", classifiedToday, "primeiras sequências de hoje já classificadas"),
        MIRVO_INT_KNOB("service-port", traceabilityPort, "porta do serviço de rastreabilidade em 127.0.0.1"),
        MIRVO_INT_KNOB("grading-port", gradingPort, "porta da API de classificação automática em 127.0.0.1"),
        MIRVO_FLAG_KNOB("traceability", traceabilityIntegration, "integração VANDORIX cadastrada"),
        MIRVO_TEXT_KNOB("service-user", serviceUser, "usuário das APIs"),
        Knob{QStringLiteral("service-password-env"), QStringLiteral("VAR"),
             QStringLiteral("variável de ambiente com a senha das APIs"),
             [](DemoPlantOptions& o, const QString& v) {
                 // Only the variable's name appears on the command line; the password itself is
                 // read from the environment. An unset variable is an error, while a set but empty
                 // one is taken as it is.
                 if (!qEnvironmentVariableIsSet(v.toUtf8().constData()))
                     throw Error(QStringLiteral("A variável de ambiente %1 não está definida.").arg(v));
                 o.servicePassword = qEnvironmentVariable(v.toUtf8().constData());
             }},
        Knob{QStringLiteral("seed"), QStringLiteral("N"), QStringLiteral("semente dos dados"),
             [](DemoPlantOptions& o, const QString& v) {
                 // Goes through int parsing, so values above the int range are rejected and a
                 // negative one wraps around, e.g. -1 becomes 4294967295.
                 o.seed = static_cast<quint32>(toInt(QStringLiteral("seed"), v));
             }},
    };
    return list;
}

#undef MIRVO_INT_KNOB
#undef MIRVO_FLAG_KNOB
#undef MIRVO_TEXT_KNOB

// Gathers the database target from --database, --user and --password-env; every command needs
// --database, and the other two stay empty when absent.
db::ConnectionSettings connectionSettings(const QCommandLineParser& parser)
{
    db::ConnectionSettings settings;
    settings.serverName = parser.value(QStringLiteral("database"));
    if (settings.serverName.isEmpty())
        throw Error(QStringLiteral("Informe o banco com --database sqlite:CAMINHO ou "
                                   "--database postgresql://USUARIO@SERVIDOR:PORTA/BANCO."));
    settings.userName = parser.value(QStringLiteral("user"));
    const QString variable = parser.value(QStringLiteral("password-env"));
    // Like the knob password, the database password comes only from the named environment
    // variable, never from the command line itself.
    if (!variable.isEmpty()) {
        if (!qEnvironmentVariableIsSet(variable.toUtf8().constData()))
            throw Error(QStringLiteral("A variável de ambiente %1 não está definida.").arg(variable));
        settings.password = qEnvironmentVariable(variable.toUtf8().constData());
    }
    return settings;
}

// Any table of our own: SQLite holds nothing else; on PostgreSQL the suite's schemas and public count.
bool databaseIsEmpty(db::Connection& connection)
{
    // On SQLite every table in the file counts; on PostgreSQL, tables in public or in any schema
    // whose name starts with mirvo.
    const QString sql =
        connection.engine() == db::Engine::SQLite
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")
            : QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public' "
                             "OR table_schema LIKE 'mirvo%'");
    db::SqlStatement q(connection, sql);
    // A statement that yields no value counts as 0, that is, as empty.
    return q.scalar().value_or(0).toLongLong() == 0;
}

// Elapsed time in seconds with one decimal, e.g. 2345 ms gives "2.3".
QString seconds(const QElapsedTimer& timer)
{
    return QString::number(static_cast<double>(timer.elapsed()) / 1000.0, 'f', 1);
}

// Row count of one table; the name is appended to the SQL text as is, so the callers pass fixed
// schema-qualified names.
qint64 count(db::Connection& connection, const QString& table)
{
    db::SqlStatement q(connection, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.scalar().value_or(0).toLongLong();
}

// Every option is parsed before the connection opens, so a bad value fails without touching the
// database.
int build(const QCommandLineParser& parser)
{
    DemoPlantOptions options;
    // Knobs that are not set keep the defaults of DemoPlantOptions.
    for (const Knob& knob : knobs())
        if (parser.isSet(knob.name))
            knob.apply(options, parser.value(knob.name));
    options.replace = parser.isSet(QStringLiteral("replace"));
    // 0 when --history is absent, which skips the history step below; a negative value skips it
    // too.
    const qint64 history = parser.isSet(QStringLiteral("history"))
                               ? toInt(QStringLiteral("history"), parser.value(QStringLiteral("history")))
                               : 0;
    db::demo::SlaughterHistoryOptions historyOptions;
    if (parser.isSet(QStringLiteral("per-day")))
        historyOptions.recordsPerDay =
            toInt(QStringLiteral("per-day"), parser.value(QStringLiteral("per-day")));

    // CreateIfMissing lets build start from a database that does not exist yet; explain and line
    // open without it.
    db::Connection connection(connectionSettings(parser));
    connection.open(db::OpenMode::CreateIfMissing);
    // The emptiness check runs only without --replace; with it, the existing database goes to
    // buildDemoPlant with options.replace set.
    if (!options.replace && !databaseIsEmpty(connection))
        throw Error(QStringLiteral("O banco de dados %1 não está vazio. Use --replace para substituí-lo pela "
                                   "planta de demonstração.")
                        .arg(connection.settings().serverName));
    // The total timer spans the plant build, the history and the counts, so the final line's total
    // covers all three.
    QElapsedTimer total;
    total.start();
    db::demo::buildDemoPlant(connection, options);
    err() << "Planta de demonstração criada em " << seconds(total) << " s (empresa "
          << db::demo::sessionCompany(options) << ", estação " << db::demo::workstationName(options) << ")."
          << Qt::endl;
    if (history > 0) {
        QElapsedTimer timer;
        timer.start();
        // Called by addSlaughterHistory with rows done and rows in all, e.g. 3000 of 10000 prints
        // 30.0%. The lambda holds the timer by reference, which stays valid because the call below
        // returns inside this block.
        historyOptions.progress = [&timer](qint64 done, qint64 all) {
            err() << "Histórico: " << done << " de " << all << " registros ("
                  << QString::number(100.0 * static_cast<double>(done) / static_cast<double>(all), 'f', 1)
                  << "%) em " << seconds(timer) << " s" << Qt::endl;
        };
        db::demo::addSlaughterHistory(connection, history, historyOptions);
        err() << "Histórico de " << history << " registros criado em " << seconds(timer) << " s." << Qt::endl;
    }
    // The row counts go to stdout, after all the progress lines have gone to stderr.
    out() << "Registros de abate: " << count(connection, QStringLiteral("MIRVO_PEC.REGISTRO_ABATE"))
          << ", pesagens: " << count(connection, QStringLiteral("MIRVO_PEC.CARCACA_PESAGEM"))
          << ", lotes: " << count(connection, QStringLiteral("MIRVO_PEC.LOTE_ABATE")) << ". Tempo total "
          << seconds(total) << " s." << Qt::endl;
    return 0;
}

// Works on an existing database only: it opens without creating one and needs today's plant data,
// which hotStatements checks.
int explainCommand(const QCommandLineParser& parser)
{
    db::Connection connection(connectionSettings(parser));
    connection.open();
    // Without --company the band-wise demo company is used; it is set as the session company
    // before any statement runs.
    const qint64 company = parser.isSet(QStringLiteral("company"))
                               ? toInt(QStringLiteral("company"), parser.value(QStringLiteral("company")))
                               : db::demo::kBandWiseCompany;
    connection.setSessionCompany(company);

    QString text;
    QTextStream md(&text);
    const QString engine = db::engineName(connection.engine());
    md << "## " << engine << Qt::endl << Qt::endl;
    int scanning = 0;
    DemoPlantOptions plant;
    // Only the workstation is set on an otherwise default option set, so the name goes through the
    // same workstationName rule that build applies to the same --workstation value.
    plant.workstation = parser.value(QStringLiteral("workstation"));
    for (const HotStatement& statement :
         hotStatements(connection, company, db::demo::workstationName(plant))) {
        const QueryPlan plan = explain(connection, statement);
        md << "### " << statement.name << " — " << statement.description << Qt::endl << Qt::endl;
        md << "Parâmetros: ";
        QStringList values;
        // QVariantMap keeps its keys sorted, so the parameters are listed alphabetically rather
        // than in the statement's order.
        for (auto it = statement.parameters.begin(); it != statement.parameters.end(); ++it)
            values << it.key() + QLatin1String(" = ") + it.value().toString();
        md << values.join(QLatin1String(", ")) << Qt::endl << Qt::endl;
        md << (connection.engine() == db::Engine::PostgreSQL ? "Plano para os valores:" : "Plano:")
           << Qt::endl
           << Qt::endl
           << "```" << Qt::endl
           << plan.plan.join(QLatin1Char('\n')) << Qt::endl
           << "```" << Qt::endl
           << Qt::endl;
        // The generic plan section appears only when explain returned one.
        if (!plan.genericPlan.isEmpty())
            md << "Plano genérico (o que o servidor usa após algumas execuções):" << Qt::endl
               << Qt::endl
               << "```" << Qt::endl
               << plan.genericPlan.join(QLatin1Char('\n')) << Qt::endl
               << "```" << Qt::endl
               << Qt::endl;
        // Each statement is also run 20 times, and the report gives the average time, the run
        // count and the rows returned.
        const Timing timing = measure(connection, statement, 20);
        md << "Execução: " << QString::number(timing.averageMs, 'f', 2) << " ms em média (" << timing.runs
           << " execuções, " << timing.rows << " linha(s))." << Qt::endl
           << Qt::endl;
        // A statement counts toward the exit code as soon as its plan lists any full scan.
        if (plan.fullScans.isEmpty()) {
            md << "Sem leitura completa de tabela do histórico." << Qt::endl << Qt::endl;
        } else {
            ++scanning;
            md << "**Lê por inteiro:** " << plan.fullScans.join(QLatin1String("; ")) << Qt::endl << Qt::endl;
        }
    }
    // The stream buffers its output; flushing now puts the whole report into text before it is
    // written anywhere.
    md.flush();
    // With --output the same report is also written as UTF-8 to that file, replacing earlier
    // content. If the file cannot be opened, the command throws before anything is printed.
    if (parser.isSet(QStringLiteral("output"))) {
        QFile file(parser.value(QStringLiteral("output")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
            throw Error(
                QStringLiteral("Não foi possível gravar %1: %2").arg(file.fileName(), file.errorString()));
        file.write(text.toUtf8());
    }
    out() << text;
    out().flush();
    if (scanning > 0)
        err() << scanning << " comando(s) leem uma tabela do histórico por inteiro." << Qt::endl;
    // Exit code 2 marks at least one full scan, so a script can tell it apart from success (0) and
    // from the 1 that run returns for a wrong command.
    return scanning > 0 ? 2 : 0;
}

// Each unset option keeps ParametrosLinha's own default, read from the fresh struct through
// inteiro's second argument.
int lineCommand(const QCommandLineParser& parser)
{
    ParametrosLinha linha;
    // Shared by the numeric options: the option's text is parsed with toInt when it is set,
    // otherwise the given default is returned.
    const auto inteiro = [&parser](const char* nome, int padrao) {
        const QString opcao = QString::fromLatin1(nome);
        return parser.isSet(opcao) ? toInt(opcao, parser.value(opcao)) : padrao;
    };
    linha.empresa = inteiro("company", static_cast<int>(linha.empresa));
    linha.dispositivo = parser.value(QStringLiteral("dispositivo"));
    linha.velocidade = inteiro("velocidade", linha.velocidade);
    linha.intervaloMs = inteiro("intervalo-ms", linha.intervaloMs);
    linha.falhas = inteiro("falhas", linha.falhas);
    linha.semente = static_cast<quint32>(inteiro("semente", static_cast<int>(linha.semente)));
    linha.carcacas = inteiro("carcacas", linha.carcacas);
    linha.esperaLeitorMs = inteiro("espera-leitor-ms", linha.esperaLeitorMs);
    linha.balanca = parser.isSet(QStringLiteral("balanca"));
    linha.mantemAberto = parser.isSet(QStringLiteral("mantem-aberto"));
    // Range checks run before connecting: falhas is a percentage from 0 to 100, and intervaloMs
    // must not be negative.
    if (linha.falhas < 0 || linha.falhas > 100)
        throw Error(QStringLiteral("Valor inválido para --falhas: %1 (de 0 a 100)").arg(linha.falhas));
    if (linha.intervaloMs < 0)
        throw Error(QStringLiteral("Valor inválido para --intervalo-ms: %1").arg(linha.intervaloMs));

    // The line works on the existing database as it is, and its progress goes to the shared stdout
    // stream.
    db::Connection connection(connectionSettings(parser));
    connection.open();
    return executaLinha(connection, linha, out());
}

} // namespace

// The fixed options and every knob are registered for all three commands. Only build applies knobs
// through Knob::apply, while explain reads --workstation directly.
int run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Planta de demonstração da Classificação Final.\n\n"
                       "  build    cria e preenche um banco (recusa um banco não vazio sem --replace)\n"
                       "  explain  mostra os planos de execução dos comandos mais frequentes da estação\n"
                       "  line     a linha de abate: lê no leitor serial da estação os crachás de hoje"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("build, explain ou line"));
    parser.addOptions({
        {QStringLiteral("database"),
         QStringLiteral("sqlite:CAMINHO ou postgresql://USUARIO@SERVIDOR:PORTA/BANCO"),
         QStringLiteral("BANCO")},
        {QStringLiteral("user"), QStringLiteral("usuário do banco"), QStringLiteral("USUARIO")},
        {QStringLiteral("password-env"), QStringLiteral("variável de ambiente com a senha do banco"),
         QStringLiteral("VAR")},
        {QStringLiteral("replace"), QStringLiteral("substitui um banco que não está vazio")},
        {QStringLiteral("history"), QStringLiteral("registros de abate históricos a acrescentar"),
         QStringLiteral("N")},
        {QStringLiteral("per-day"), QStringLiteral("registros históricos por dia (padrão 1500)"),
         QStringLiteral("N")},
        {QStringLiteral("company"), QStringLiteral("empresa dos planos (padrão 1)"), QStringLiteral("N")},
        {QStringLiteral("output"), QStringLiteral("grava os planos também neste arquivo"),
         QStringLiteral("ARQUIVO")},
        {QStringLiteral("dispositivo"),
         QStringLiteral("line: porta serial onde escrever (padrão: um pseudo-terminal criado e mostrado)"),
         QStringLiteral("CAMINHO")},
        {QStringLiteral("velocidade"), QStringLiteral("line: velocidade da porta serial (padrão 9600)"),
         QStringLiteral("N")},
        {QStringLiteral("intervalo-ms"), QStringLiteral("line: tempo entre duas bandas (padrão 2500)"),
         QStringLiteral("N")},
        {QStringLiteral("falhas"),
         QStringLiteral("line: % de leituras falhas e de etiquetas lidas de novo (padrão 5)"),
         QStringLiteral("N")},
        {QStringLiteral("semente"), QStringLiteral("line: semente das falhas e dos pesos (padrão 1)"),
         QStringLiteral("N")},
        {QStringLiteral("carcacas"), QStringLiteral("line: no máximo N carcaças (padrão: todas as de hoje)"),
         QStringLiteral("N")},
        {QStringLiteral("balanca"), QStringLiteral("line: pesa cada banda antes de lê-la, como a balança")},
        {QStringLiteral("espera-leitor-ms"),
         QStringLiteral("line: espera a estação abrir o pseudo-terminal por N ms (padrão 60000)"),
         QStringLiteral("N")},
        {QStringLiteral("mantem-aberto"),
         QStringLiteral("line: mantém o pseudo-terminal aberto depois da linha, até ser encerrado")},
    });
    for (const Knob& knob : knobs())
        parser.addOption({knob.name, knob.description, knob.valueName});
    // process() answers --help and rejects unknown options itself, exiting the process, before the
    // command is looked at.
    parser.process(arguments);

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    // Exactly one positional argument naming a known command is needed. Anything else, e.g. no
    // command or "build extra", prints the help to stderr and returns 1.
    if (positional.size() != 1 || (command != QLatin1String("build") && command != QLatin1String("explain") &&
                                   command != QLatin1String("line"))) {
        err() << parser.helpText();
        return 1;
    }
    // Each command opens its own connection, so the parser is the only thing they share.
    if (command == QLatin1String("line"))
        return lineCommand(parser);
    return command == QLatin1String("build") ? build(parser) : explainCommand(parser);
}

} // namespace mirvo::demo
