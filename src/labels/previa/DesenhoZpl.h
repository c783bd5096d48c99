#pragma once

#include "labels/previa/ProgramaZpl.h"

#include <QImage>
#include <QStringList>

namespace mirvo::labels::previa {

// One label drawn as the printer would: one pixel per printer dot, black on white, no smoothing. A side
// the program does not give (^PW, ^LL) reaches just past the furthest field. `pontosPorMm` sets the image's
// resolution (8: 203 dpi, 12: 300 dpi, 24: 600 dpi).
QImage desenhaEtiqueta(const EtiquetaZpl& etiqueta, int pontosPorMm = 8);

// The fields that run past the label's ^PW or ^LL, which the printer cuts off: one text each, as in
// "campo em 430,380 cortado: passa de ^PW800 (até 874)".
QStringList camposCortados(const EtiquetaZpl& etiqueta);

} // namespace mirvo::labels::previa
