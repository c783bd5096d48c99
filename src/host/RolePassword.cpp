/*
 * Finds the module's settings file and reads the role password from it, with environment variables
 * taking precedence.
 */
#include "host/RolePassword.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace mirvo::host {

QString moduleSettingsFile()
{
    const QString named = qEnvironmentVariable("MIRVO_SETTINGS_FILE");
    // A named file wins even when it does not exist; rolePasswordSetting then finds no file and
    // returns empty.
    if (!named.isEmpty())
        return named;
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                  QStringLiteral("mirvo/classificacao-final.ini"));
}

QString rolePasswordSetting()
{
    const QString fromEnvironment = qEnvironmentVariable("MIRVO_ROLE_PASSWORD");
    // A variable set to an empty text falls through to the file.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString file = moduleSettingsFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(QStringLiteral("Banco/SenhaPapel")).toString();
}

} // namespace mirvo::host
