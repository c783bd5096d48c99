#include "SequenciaCarcaca.h"

namespace mirvo::soak {

namespace {

// The station keeps only the digits, "A" and "B" of a serial packet and takes it as a command when the
// first it keeps is a letter: a reader's command code starts with "A", where a typing reader types "X".
QByteArray comando(const QString& codigo, const QString& chave = {})
{
    return (QStringLiteral("A") + codigo + chave + QLatin1Char('\r')).toLatin1();
}

} // namespace

QByteArray pacotesInicio()
{
    return comando(QStringLiteral("F4"));
}

QByteArray pacotesCarcaca(const QString& cracha, const QDate& dataAbate, const EscolhasCarcaca& escolhas)
{
    QByteArray pacotes =
        (cracha + dataAbate.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('\r')).toLatin1();
    pacotes += comando(QStringLiteral("F6"), escolhas.destino);
    pacotes += comando(QStringLiteral("F7"), escolhas.tipificacaoCarcaca);
    pacotes += comando(QStringLiteral("F8"), escolhas.qualidade);
    pacotes += comando(QStringLiteral("F11"), escolhas.endereco);
    pacotes += comando(QStringLiteral("F9"));
    return pacotes;
}

} // namespace mirvo::soak
