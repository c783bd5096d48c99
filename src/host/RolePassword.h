#pragma once

#include <QString>

namespace mirvo::host {

// The password that enables the role MIRVO_USER after each connect. It is a setting of the installation,
// never a constant of the code, and is never logged or shown. Read, first found wins, from:
//   1. the environment variable MIRVO_ROLE_PASSWORD;
//   2. the key "Banco/SenhaPapel" of the settings file named by MIRVO_SETTINGS_FILE, or else of
//      "mirvo/classificacao-final.ini" in the user's or the system's configuration folders.
// Empty when none is configured: only engines with roles (Oracle) need one.
QString rolePasswordSetting();

// The module's settings file as found by the rule above (MIRVO_SETTINGS_FILE, else the configuration
// folders); empty when there is none.
QString moduleSettingsFile();

} // namespace mirvo::host
