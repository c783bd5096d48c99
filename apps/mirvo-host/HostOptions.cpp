/*
 * Turns the host's command line into a HostOptions value and builds the connection text from it.
 * parseHostOptions declares every option, checks the rules that tie them together and fills the
 * struct, or returns nothing with either a usage error or only help or version text to print.
 * buildConnectionText runs later, once options have parsed. It reads the connection file, or
 * assembles NAME=VALUE lines from the options, then converts the text to the workstation's ANSI
 * code page. It reports failures by throwing, while parsing reports them through its
 * out-parameters.
 */
#include "HostOptions.h"

#include "host/HostEncoding.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <stdexcept>

namespace {

// buildConnectionText reports every failure through this throw, so callers catch
// std::runtime_error and show what() as the reason.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

// Each return path sets error and helpText: a usage error fills error, while help and version
// leave it empty, so the caller tells "print and exit 0" from "print and exit 2" by error alone.
std::optional<HostOptions> parseHostOptions(const QStringList& arguments, QString& error, QString& helpText)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Carrega o módulo Classificação Final como o host da suíte: conecta (DBSyncXE), "
        "opcionalmente troca a empresa (SetEmpresa), abre a estação (Ex_F_ClassificacaoFinal) e "
        "encerra (LibExit)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption module(
        QStringList{QStringLiteral("library"), QStringLiteral("module")},
        QStringLiteral("Caminho do módulo (padrão: ao lado deste programa, senão na pasta "
                       "de módulos da instalação)."),
        QStringLiteral("PATH"));
    const QCommandLineOption file(
        QStringLiteral("connection-file"),
        QStringLiteral("Arquivo com o texto de conexão (linhas NOME=VALOR, UTF-8)."), QStringLiteral("PATH"));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("SERVER NAME (sqlite:CAMINHO, "
                                                   "postgresql://USUARIO@HOST:PORTA/BANCO)."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("USER NAME."),
                                  QStringLiteral("TEXT"));
    const QCommandLineOption passwordEnv(QStringLiteral("password-env"),
                                         QStringLiteral("Variável de ambiente que contém o PASSWORD."),
                                         QStringLiteral("NAME"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("DEFAULT COMPANY."),
                                     QStringLiteral("CODE"));
    const QCommandLineOption empresa(QStringLiteral("set-empresa"),
                                     QStringLiteral("Chama SetEmpresa com este código depois de conectar."),
                                     QStringLiteral("CODE"));
    const QCommandLineOption modal(
        QStringLiteral("modal"),
        QStringLiteral("Abre a estação de forma modal (com a conferência do relógio)."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"), QStringLiteral("Grava uma imagem PNG da janela assim que ela aparece."),
        QStringLiteral("PATH"));
    const QCommandLineOption quitAfter(
        QStringLiteral("quit-after"),
        QStringLiteral("Fecha as janelas e encerra depois de MS milissegundos."), QStringLiteral("MS"));
    const QCommandLineOption reportStartup(
        QStringLiteral("report-startup"),
        QStringLiteral(
            "Mostra o tempo entre Ex_F_ClassificacaoFinal e a janela pronta para o primeiro crachá."));
    const QCommandLineOption screenshotAtQuit(
        QStringLiteral("screenshot-at-quit"),
        QStringLiteral("Com --screenshot e --quit-after: a imagem é a da hora de encerrar."));
    const QCommandLineOption messageLog(
        QStringLiteral("message-log"),
        QStringLiteral("Acrescenta a este arquivo o texto de cada mensagem que a estação mostrar."),
        QStringLiteral("PATH"));
    const QCommandLineOption dismissMessages(
        QStringLiteral("dismiss-messages"),
        QStringLiteral("Com --message-log: fecha cada mensagem logo que registrada, como faria o operador."));
    parser.addOptions({module, file, server, user, passwordEnv, company, empresa, modal, screenshot,
                       quitAfter, reportStartup, screenshotAtQuit, messageLog, dismissMessages});
    // The help text is taken before parsing so it is ready for every outcome, including a usage
    // error whose message is printed above it.
    helpText = parser.helpText();
    // A parse failure (an unknown option, or a value missing for an option that takes one) returns
    // the parser's own message.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // Help and version are checked before any rule below, so "--help" alone succeeds even though
    // neither --connection-file nor --server was given.
    if (parser.isSet(QStringLiteral("help"))) {
        error.clear();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        error.clear();
        // For --version the text to print becomes the name and version line, replacing the help
        // text.
        helpText = QCoreApplication::applicationName() + QLatin1Char(' ') +
                   QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return std::nullopt;
    }
    // Only the first stray argument is named; for "a b" the message reads "Argumento inesperado:
    // a".
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Argumento inesperado: %1").arg(parser.positionalArguments().constFirst());
        return std::nullopt;
    }
    HostOptions o;
    o.modulePath = parser.value(module);
    o.connectionFile = parser.value(file);
    o.serverName = parser.value(server);
    o.userName = parser.value(user);
    o.passwordVariable = parser.value(passwordEnv);
    o.defaultCompany = parser.value(company);
    o.modal = parser.isSet(modal);
    o.screenshotPath = parser.value(screenshot);
    o.reportStartup = parser.isSet(reportStartup);
    o.screenshotAtQuit = parser.isSet(screenshotAtQuit);
    o.messageLogPath = parser.value(messageLog);
    o.dismissMessages = parser.isSet(dismissMessages);
    // Exactly one source of connection text is allowed: with both empty or both set the two
    // isEmpty() results are equal and parsing fails.
    if (o.connectionFile.isEmpty() == o.serverName.isEmpty()) {
        error = QStringLiteral("Informe --connection-file ou --server (um dos dois).");
        return std::nullopt;
    }
    // These options only feed the assembled lines, so with a connection file they would be
    // silently ignored and are rejected instead; --set-empresa is still allowed because it is
    // applied after connecting.
    if (!o.connectionFile.isEmpty() &&
        (parser.isSet(user) || parser.isSet(passwordEnv) || parser.isSet(company))) {
        error = QStringLiteral("--user, --password-env e --company não se combinam com --connection-file.");
        return std::nullopt;
    }
    if (parser.isSet(empresa)) {
        bool ok = false;
        // The C locale makes the decimal point a dot whatever the system locale, so "12.5" parses
        // as 12.5 and "12,5" fails.
        const double value = QLocale::c().toDouble(parser.value(empresa), &ok);
        if (!ok) {
            error = QStringLiteral("--set-empresa precisa de um número: %1").arg(parser.value(empresa));
            return std::nullopt;
        }
        o.empresa = value;
    }
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        // toInt yields 0 with ok false on text such as "2s", and "-5" parses but is rejected, so
        // only values 0 and up survive; unset, the field keeps -1, which callers read as "no
        // timer".
        o.quitAfterMs = parser.value(quitAfter).toInt(&ok);
        if (!ok || o.quitAfterMs < 0) {
            error = QStringLiteral("--quit-after precisa de milissegundos: %1").arg(parser.value(quitAfter));
            return std::nullopt;
        }
    }
    return o;
}

// Precondition: options came from parseHostOptions, so exactly one of connectionFile and
// serverName is set.
QByteArray buildConnectionText(const HostOptions& options)
{
    QString text;
    if (!options.connectionFile.isEmpty()) {
        QFile file(options.connectionFile);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Não foi possível ler o arquivo de conexão %1: %2")
                     .arg(options.connectionFile, file.errorString()));
        // The file's bytes are decoded as UTF-8 and passed on as they stand, with no check of the
        // NAME=VALUE lines.
        text = QString::fromUtf8(file.readAll());
    } else {
        QString password;
        if (!options.passwordVariable.isEmpty()) {
            // An unset variable is an error, while one set to an empty value gives an empty
            // password; without --password-env the PASSWORD line is written empty.
            if (!qEnvironmentVariableIsSet(options.passwordVariable.toLocal8Bit().constData()))
                fail(QStringLiteral("A variável de ambiente %1 (senha) não está definida.")
                         .arg(options.passwordVariable));
            password = qEnvironmentVariable(options.passwordVariable.toLocal8Bit().constData());
        }
        // Lines end in CRLF; for example, --server sqlite:/tmp/a.db --user OPERADOR without a
        // password variable gives "SERVER NAME=sqlite:/tmp/a.db\r\nUSER
        // NAME=OPERADOR\r\nPASSWORD=\r\n".
        text = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n")
                   .arg(options.serverName, options.userName, password);
        // DEFAULT COMPANY is only written when given, so the line is absent rather than empty.
        if (!options.defaultCompany.isEmpty())
            text += QStringLiteral("DEFAULT COMPANY=%1\r\n").arg(options.defaultCompany);
    }
    bool representable = false;
    // The conversion flags any character the code page cannot hold, and such text fails instead of
    // reaching the module with characters replaced.
    QByteArray ansi = mirvo::host::toHostAnsi(text, &representable);
    if (!representable)
        fail(QStringLiteral(
            "O texto de conexão tem caracteres que a página de código da estação não representa."));
    return ansi;
}
