/*
 * Reads and writes the one-line file that holds the GRF upload's printer port.
 * caminhoArquivoPortaImpressao gives the path that the other two functions take, and
 * gravaPortaImpressao writes exactly the layout that lePortaImpressao parses.
 */
#include "labels/PortaImpressaoArquivo.h"

#include "database/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace mirvo::labels {

namespace {

const QByteArray kPrefixo("[PORTA] ");

// Everything before the 8th character of the line is the section mark.
constexpr qsizetype kInicioPorta = 7;

} // namespace

QString caminhoArquivoPortaImpressao()
{
    const QString doAmbiente = qEnvironmentVariable("MIRVO_GRF_PORT_FILE");
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mirvo/PORT.INI"));
}

std::optional<QString> lePortaImpressao(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return std::nullopt;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(arquivo.errorString());
    QByteArray linha = arquivo.readLine();
    // Strips CR and LF in any order, so a file saved with Windows line ends reads the same.
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    // Index 7 is the blank after "[PORTA]": "[PORTA] LPT1" gives " LPT1", and trimmed() leaves
    // "LPT1".
    return QString::fromUtf8(linha).mid(kInicioPorta).trimmed();
}

void gravaPortaImpressao(const QString& caminho, const QString& porta)
{
    // Creates the settings folder on first use, so open() does not fail on a missing directory.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
        throw Error(QStringLiteral("Não foi possível substituir %1.").arg(caminho));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(arquivo.errorString());
    const QByteArray conteudo = kPrefixo + porta.toUtf8();
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.flush())
        throw Error(arquivo.errorString());
}

} // namespace mirvo::labels
