#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What the stand-in host was asked to do.
struct HostOptions
{
    QString modulePath;
    QString connectionFile;
    QString serverName;
    QString userName;
    QString passwordVariable; // name of the environment variable holding the password
    QString defaultCompany;
    std::optional<double> empresa; // SetEmpresa after connecting
    bool modal = false;
    QString screenshotPath;
    int quitAfterMs = -1;
    bool reportStartup = false;    // print how long the station took to become usable
    bool screenshotAtQuit = false; // the screenshot shows the window as --quit-after closes it
    QString messageLogPath;        // every message window's text is appended here
    bool dismissMessages = false;  // and each message is closed once logged
};

// Parses the command line. Returns nullopt with the message in `error` on a usage error, or with `error`
// empty when the program only prints `helpText` (the help, or the version line for --version).
std::optional<HostOptions> parseHostOptions(const QStringList& arguments, QString& error, QString& helpText);

// The connection text for DBSyncXE in the workstation's ANSI code page: the connection file (UTF-8 lines
// "NAME=VALUE") or the options. Raises std::runtime_error with the reason when it cannot be built.
QByteArray buildConnectionText(const HostOptions& options);
