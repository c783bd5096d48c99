#pragma once

#include <QFile>
#include <QObject>

// Appends the text of every dialog the module shows (the station's message window, message boxes) to a
// file, one line each with the time, so a run nobody watched can be read afterwards.
class MessageLog : public QObject
{
public:
    // Raises std::runtime_error when the file cannot be opened for appending.
    explicit MessageLog(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFile file_;
};
