#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

namespace mirvo::station {

// The last half's labels as the ports would receive them: per port, each ZPL label drawn at the printer's
// dots (and what the drawing leaves out), each export-layout label as its fixed-width lines.
class PreviaEtiquetasDialog : public QDialog
{
    Q_OBJECT

public:
    PreviaEtiquetasDialog(const std::vector<std::pair<QString, QByteArray>>& portas, QWidget* parent);
};

} // namespace mirvo::station
