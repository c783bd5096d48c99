/*
 * Starts and drives one station host process for the soak tests. inicia must come first: it
 * prepares the folder, maps the reader port to a pseudo-terminal and the printer port to a named
 * pipe through two INI files, then launches the host offscreen with those files and waits for its
 * start-up line. Afterwards envia feeds reader bytes, mensagensNovas reads the message log from
 * the file offset it last stopped at, and etiquetasNovas drains the pipe and splits it into
 * labels; both readers keep an incomplete tail for the next call. encerra, also run by the
 * destructor, stops the host and kills it if it does not end.
 */
#include "EstacaoProcesso.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvo::soak {

namespace {

// The port names the station is configured with; they match the reader and first printer ports the
// demo plant writes in PlantaSoak.
const QString kPortaLeitor = QStringLiteral("COM7");
const QString kPortaImpressora = QStringLiteral("LPT1");

void gravaPortas(const QString& arquivo, const QString& porta, const QString& destino)
{
    // Writes the key Ports/<porta> = destino; sync flushes it to disk before the host is started
    // and reads it.
    QSettings portas(arquivo, QSettings::IniFormat);
    portas.setValue(QStringLiteral("Ports/") + porta, destino);
    portas.sync();
}

// The logged text back to the text shown (the host writes line breaks and backslashes as escapes).
QString textoDaLinha(const QString& linha)
{
    // Each backslash pair is undone: logged "a\nb" becomes a, a line break and b, "\\" becomes one
    // backslash, and a lone backslash at the very end is kept as it is.
    QString texto;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        if (linha[i] != QLatin1Char('\\') || i + 1 == linha.size()) {
            texto += linha[i];
            continue;
        }
        const QChar escape = linha[++i];
        texto += escape == QLatin1Char('r')   ? QChar(u'\r')
                 : escape == QLatin1Char('n') ? QChar(u'\n')
                                              : escape;
    }
    return texto;
}

} // namespace

EstacaoProcesso::EstacaoProcesso(QString nome, QString pasta, db::ConnectionSettings conexao, qint64 empresa)
    : nome_(std::move(nome)), pasta_(std::move(pasta)), conexao_(std::move(conexao)), empresa_(empresa)
{
}

EstacaoProcesso::~EstacaoProcesso()
{
    encerra();
    if (impressora_ >= 0)
        ::close(impressora_);
}

void EstacaoProcesso::inicia()
{
    QDir().mkpath(pasta_);
    const QDir pasta(pasta_);
    leitor_ = std::make_unique<test::PseudoTerminal>();
    const QString portasSeriais = pasta.filePath(QStringLiteral("portas-seriais.ini"));
    gravaPortas(portasSeriais, kPortaLeitor, leitor_->slavePath());

    // A pipe, not a plain file: a file port is rewritten by every label, a pipe keeps them all in order.
    const QString impressora = pasta.filePath(QStringLiteral("impressora-1"));
    const QByteArray caminho = QFile::encodeName(impressora);
    // EEXIST is accepted so a rerun in the same folder reuses the existing pipe.
    if (::mkfifo(caminho.constData(), 0600) != 0 && errno != EEXIST)
        throw std::runtime_error("mkfifo failed for " + impressora.toStdString());
    // O_NONBLOCK lets the open return with no writer yet and lets reads return at once on an empty
    // pipe; the read end stays open for the object's lifetime, so the host's open for writing
    // finds a reader.
    impressora_ = ::open(caminho.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (impressora_ < 0)
        throw std::runtime_error("cannot open " + impressora.toStdString());
    const QString portasImpressora = pasta.filePath(QStringLiteral("portas-impressora.ini"));
    gravaPortas(portasImpressora, kPortaImpressora, impressora);

    const QString mensagens = pasta.filePath(QStringLiteral("mensagens.txt"));
    // mensagensNovas starts from offset 0, so an old log left from an earlier run would otherwise
    // come back as new messages.
    QFile::remove(mensagens);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QStringLiteral("MIRVO_SERIAL_PORTS"), portasSeriais);
    ambiente.insert(QStringLiteral("MIRVO_PRINTER_PORTS"), portasImpressora);
    // Sets the workstation name the host runs as.
    ambiente.insert(QStringLiteral("ClientName"), nome_);
    QStringList argumentos{QStringLiteral("--server"),
                           conexao_.serverName,
                           QStringLiteral("--user"),
                           conexao_.userName,
                           QStringLiteral("--company"),
                           QString::number(empresa_),
                           QStringLiteral("--message-log"),
                           mensagens,
                           QStringLiteral("--dismiss-messages"),
                           QStringLiteral("--report-startup")};
    if (!conexao_.password.isEmpty()) {
        // The password travels in the environment, never on the command line.
        ambiente.insert(QStringLiteral("MIRVO_SOAK_SENHA"), conexao_.password);
        argumentos << QStringLiteral("--password-env") << QStringLiteral("MIRVO_SOAK_SENHA");
    }
    host_.setProcessEnvironment(ambiente);
    // Merged, so saida holds the error stream along with the output.
    host_.setProcessChannelMode(QProcess::MergedChannels);
    host_.start(QStringLiteral(MIRVO_HOST_FILE), argumentos);
    if (!host_.waitForStarted(10000))
        throw std::runtime_error(nome_.toStdString() + ": mirvo-host did not start");
    QElapsedTimer relogio;
    relogio.start();
    // The start-up line is looked for in all output so far; past 60 seconds, or once the host has
    // stopped running, the error carries that output.
    while (!saida_.contains(QStringLiteral("janela utilizável"))) {
        if (relogio.elapsed() > 60000 || host_.state() != QProcess::Running)
            throw std::runtime_error(nome_.toStdString() + ": the station did not become usable:\n" +
                                     saida().toStdString());
        host_.waitForReadyRead(100);
        // Appends whatever arrived to saida_ for the next check.
        saida();
    }
}

void EstacaoProcesso::encerra()
{
    // Returns at once when the host has already stopped, so the destructor may run it after an
    // explicit encerra.
    if (host_.state() == QProcess::NotRunning)
        return;
    host_.terminate();
    if (!host_.waitForFinished(10000)) {
        host_.kill();
        host_.waitForFinished(5000);
    }
    // Collects the last output the host wrote before ending.
    saida();
}

bool EstacaoProcesso::rodando() const
{
    return host_.state() == QProcess::Running;
}

void EstacaoProcesso::envia(const QByteArray& pacotes)
{
    leitor_->send(pacotes);
}

QStringList EstacaoProcesso::mensagensNovas()
{
    QStringList novas;
    QFile arquivo(QDir(pasta_).filePath(QStringLiteral("mensagens.txt")));
    // Nothing is new when the file is missing or has not grown past the offset already read.
    if (!arquivo.open(QIODevice::ReadOnly) || arquivo.size() <= lidoMensagens_)
        return novas;
    arquivo.seek(lidoMensagens_);
    restoMensagens_ += arquivo.readAll();
    // The offset after readAll is where the next call resumes; a line without its '\n' yet waits
    // in restoMensagens_.
    lidoMensagens_ = arquivo.pos();
    qsizetype fim = 0;
    while ((fim = restoMensagens_.indexOf('\n')) >= 0) {
        // "HH:mm:ss " before the text.
        novas << textoDaLinha(QString::fromUtf8(restoMensagens_.left(fim)).mid(9));
        restoMensagens_.remove(0, fim + 1);
    }
    return novas;
}

QStringList EstacaoProcesso::etiquetasNovas()
{
    char bloco[65536];
    for (;;) {
        // Drains until read returns 0 (no writer) or -1 (nothing more for now on the non-blocking
        // pipe).
        const ssize_t lidos = ::read(impressora_, bloco, sizeof bloco);
        if (lidos <= 0)
            break;
        rotulos_.append(bloco, static_cast<qsizetype>(lidos));
    }
    // Captures the four digits after ^FDCRACHA; a label without them yields an empty capture, so
    // the list still has one entry per label.
    static const QRegularExpression cracha(QStringLiteral("\\^FDCRACHA ([0-9]{4})"));
    QStringList etiquetas;
    qsizetype fim = 0;
    // ^XZ closes a label and is removed with it, three bytes; bytes after the last one stay in
    // rotulos_ for the next call.
    while ((fim = rotulos_.indexOf("^XZ")) >= 0) {
        const QString etiqueta = QString::fromLatin1(rotulos_.left(fim));
        etiquetas << cracha.match(etiqueta).captured(1);
        rotulos_.remove(0, fim + 3);
    }
    return etiquetas;
}

QString EstacaoProcesso::saida()
{
    // Only what has arrived since the last call is read; the accumulated text is returned whole.
    saida_ += QString::fromLocal8Bit(host_.readAll());
    return saida_;
}

} // namespace mirvo::soak
