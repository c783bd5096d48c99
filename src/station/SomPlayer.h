#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace mirvo::station {

// The success sound of the station: a sound file opened at start-up and played after each save. A player
// whose file is missing stays disabled (the station then beeps).
class TSomPlayer : public QObject
{
    Q_OBJECT

public:
    explicit TSomPlayer(QObject* parent = nullptr);

    QString FileName;
    bool Enabled = false;
    // Plays an existing file; the default hands it to the desktop's command-line player without a shell.
    std::function<void(const QString& file)> playFile;

    // Enables the player when its file exists; disables it otherwise.
    void Open();
    void Play();

    // The setting MIRVO_SOM_OK, else /usr/share/mirvo/sons/Ok.wav.
    static QString defaultFileName();
};

} // namespace mirvo::station
