#pragma once

#include <QByteArray>
#include <QString>

namespace mirvo::host {

// The host hands texts over in the workstation's 8-bit ANSI code page. On Windows that is the system's
// code page; elsewhere Windows-1252, the code page of the plant's Brazilian workstations.
QString fromHostAnsi(const char* text);
QString fromHostAnsi(const QByteArray& text);

// The reverse, for a host that builds such a text. Characters the code page cannot hold make
// `representable` false (they become substitutes).
QByteArray toHostAnsi(const QString& text, bool* representable = nullptr);

} // namespace mirvo::host
