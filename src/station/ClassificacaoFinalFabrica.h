#pragma once

#include "ui/StationLauncher.h"

namespace mirvo::station {

// Creates the final classification window on the module's connection (its creation steps run inside).
ui::StationWindowFactory fabricaClassificacaoFinal();

} // namespace mirvo::station
