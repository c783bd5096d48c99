#include "host/HostEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace mirvo::host {

// Windows: the system's ANSI code page. Elsewhere Windows-1252; Qt builds without ICU lack it, and Latin-1
// differs from it only in 0x80 to 0x9F. The converters are built in place: a moved ICU converter stops
// reporting errors.

QString fromHostAnsi(const QByteArray& text)
{
#ifdef Q_OS_WIN
    QStringDecoder decoder(QStringConverter::System);
#else
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
#endif
    return decoder.decode(text);
}

QString fromHostAnsi(const char* text)
{
    return text ? fromHostAnsi(QByteArray(text)) : QString();
}

QByteArray toHostAnsi(const QString& text, bool* representable)
{
#ifdef Q_OS_WIN
    QStringEncoder encoder(QStringConverter::System);
#else
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::Latin1);
#endif
    QByteArray bytes = encoder.encode(text);
    if (representable)
        *representable = !encoder.hasError();
    return bytes;
}

} // namespace mirvo::host
