#include "host/RolePassword.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace mirvo::host {

namespace {

QString settingsFile()
{
    const QString named = qEnvironmentVariable("MIRVO_SETTINGS_FILE");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                  QStringLiteral("mirvo/classificacao-final.ini"));
}

} // namespace

QString rolePasswordSetting()
{
    const QString fromEnvironment = qEnvironmentVariable("MIRVO_ROLE_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString file = settingsFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(QStringLiteral("Banco/SenhaPapel")).toString();
}

} // namespace mirvo::host
