/*
 * Returns a factory that builds the final classification window on the context's database
 * connection, handing ownership to the caller.
 */
#include "station/ClassificacaoFinalFabrica.h"

#include "host/GlobalLibrary.h"
#include "station/TF_ClassificacaoFinal.h"

namespace mirvo::station {

ui::StationWindowFactory fabricaClassificacaoFinal()
{
    return [](host::TGlobal_Library& context) -> std::unique_ptr<QWidget> {
        return std::make_unique<TF_ClassificacaoFinal>(context.DBXConnection());
    };
}

} // namespace mirvo::station
