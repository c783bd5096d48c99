/*
 * Implements the save sound. The file is named by the MIRVO_SOM_OK environment variable, or a
 * fixed default. Open() enables playback only for a readable regular file, and Play() starts aplay
 * detached and in quiet mode, so the window does not wait for it.
 */
#include "station/SomPlayer.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace mirvo::station {

TSomPlayer::TSomPlayer(QObject* parent) : QObject(parent), FileName(defaultFileName())
{
    playFile = [](const QString& file) {
        QProcess::startDetached(QStringLiteral("aplay"), {QStringLiteral("-q"), file});
    };
}

QString TSomPlayer::defaultFileName()
{
    const QString setting = QProcessEnvironment::systemEnvironment().value(QStringLiteral("MIRVO_SOM_OK"));
    // An empty or unset variable falls back to the default path.
    return setting.isEmpty() ? QStringLiteral("/usr/share/mirvo/sons/Ok.wav") : setting;
}

void TSomPlayer::Open()
{
    const QFileInfo file(FileName);
    Enabled = file.isFile() && file.isReadable();
}

void TSomPlayer::Play()
{
    if (Enabled && playFile)
        playFile(FileName);
}

} // namespace mirvo::station
