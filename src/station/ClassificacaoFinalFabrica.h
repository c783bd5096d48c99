#pragma once

#include "host/StationLauncher.h"

namespace mirvo::station {

// Creates the final classification window on the module's connection (its creation steps run inside).
host::StationWindowFactory fabricaClassificacaoFinal();

} // namespace mirvo::station
