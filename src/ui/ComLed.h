#pragma once

#include <QWidget>

namespace mirvo::ui {

// The reader lamp: lit (green) while the reader's port is open.
class TComLed : public QWidget
{
    Q_OBJECT

public:
    explicit TComLed(QWidget* parent = nullptr);

    bool lit() const { return lit_; }
    void setLit(bool lit);

    QSize sizeHint() const override { return QSize(22, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool lit_ = false;
};

} // namespace mirvo::ui
