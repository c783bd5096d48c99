/*
 * Derives the workstation name from the terminal client or host name, and decodes hexadecimal into
 * UTF-16 text in two passes: hex pairs to bytes, then byte pairs to characters.
 */
#include "host/SharedRoutines.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace mirvo::host {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // Any non-hexadecimal character gives -1, which stops HexParaTexto.
    return -1;
}

// Terminal services put the connecting client's name here; some clients send placeholders instead.
bool usableClientName(const QString& clientName)
{
    const QString trimmed = clientName.trimmed();
    // The name must have at least four characters after trimming and contain no '?' or U+00FF
    // anywhere; "PC1" is rejected, so the host name is used.
    return !trimmed.isEmpty() && trimmed != QLatin1String("Console") &&
           trimmed != QLatin1String("MS Sans Serif") && trimmed.size() >= 4 &&
           !clientName.contains(QLatin1Char('?')) && !clientName.contains(QChar(0x00FF));
}

} // namespace

QString NomeEstacao()
{
    const QString clientName = qEnvironmentVariable("ClientName");
    if (usableClientName(clientName))
        return clientName.toUpper();
    return QSysInfo::machineHostName().toUpper();
}

QString HexParaTexto(const QString& hexadecimal)
{
    QByteArray bytes;
    bytes.reserve(hexadecimal.size() / 2);
    for (qsizetype i = 0; i + 1 < hexadecimal.size(); i += 2) {
        const int high = hexDigit(hexadecimal[i]);
        const int low = hexDigit(hexadecimal[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    QString text;
    text.reserve(bytes.size() / 2);
    // An odd byte count drops the last byte; "41004" gives bytes 41 00 and the text "A".
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(low | (high << 8))));
    }
    return text;
}

} // namespace mirvo::host
