#pragma once

#include "integration/TDeDadosParaJSON.h"

namespace mirvo::integration {

// The mapping lists of the service's payloads, built once; members are written in list order.
const ListaMapeamento& CamposEscalaAbate();
const ListaMapeamento& CamposNotaFiscal();
const ListaMapeamento& CamposClassificacaoAbate();
const ListaMapeamento& CamposPesoResgate();
const ListaMapeamento& CamposAtualizaPeso();
const ListaMapeamento& CamposCancelaPeso();
const ListaMapeamento& CamposCorrelacionamento();
const ListaMapeamento& CamposCodigoBarras();

} // namespace mirvo::integration
