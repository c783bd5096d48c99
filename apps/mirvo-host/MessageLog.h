#pragma once

#include <QFile>
#include <QObject>

class QWidget;

// Appends the text of every message the module shows (the suite's message window, message boxes) to a
// file, one line each after the time, line breaks written as "\n" and "\r" and backslashes doubled, so a run
// nobody watched can be read afterwards. With Dismiss each message is then closed as an operator would,
// and the station's window gets the focus back as a window manager would give it, so a station driven by
// its reader never waits for a hand.
class MessageLog : public QObject
{
public:
    enum class Mode
    {
        Keep,
        Dismiss,
    };

    // Raises std::runtime_error when the file cannot be opened for appending.
    MessageLog(const QString& path, Mode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismiss(QWidget* message);

    QFile file_;
    Mode mode_;
};
