#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace mirvo::test {

// What a modal window looked like when it came up.
struct SeenWindow
{
    QString objectName;
    QString title;
    QString text;        // a message box's text
    QStringList buttons; // a message box's buttons
    QStringList labels;  // the texts of the window's labels
};

// Plays the operator on real windows: every modal window that comes up is recorded and then closed
// (a message box by its first button).
class RealOperator : public QObject
{
public:
    RealOperator()
    {
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(10);
    }

    const std::vector<SeenWindow>& seen() const { return seen_; }

private:
    void tick()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        SeenWindow s{window->objectName(), window->windowTitle(), {}, {}, {}};
        for (const QLabel* label : window->findChildren<QLabel*>())
            s.labels << label->text();
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            s.text = box->text();
            for (QAbstractButton* b : box->buttons())
                s.buttons << b->text();
            seen_.push_back(s);
            box->buttons().constFirst()->click();
            return;
        }
        seen_.push_back(s);
        window->close();
    }

    QTimer timer_;
    std::vector<SeenWindow> seen_;
};

} // namespace mirvo::test
