#pragma once

#include "host/StationLauncher.h"

#include <QWidget>

namespace mirvo::module {

// Stands in for the station window until the station layer provides it: same caption and form name,
// and it shows the session's company and the workstation so a start can be checked end to end.
class PlaceholderStationWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderStationWindow(host::TGlobal_Library& context, QWidget* parent = nullptr);
};

host::StationWindowFactory placeholderStationWindowFactory();

} // namespace mirvo::module
