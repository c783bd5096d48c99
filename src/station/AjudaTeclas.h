#pragma once

#include <QDialog>

namespace mirvo::station {

// F1: the station's keys and command codes, large enough to read from the line. Built from the same table
// the key handler reads.
class AjudaTeclas : public QDialog
{
    Q_OBJECT

public:
    explicit AjudaTeclas(QWidget* parent);
};

} // namespace mirvo::station
