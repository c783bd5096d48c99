#pragma once

#include "labels/previa/SimboloZint.h"

#include <QChar>
#include <QString>
#include <vector>

// Code 128 as a ZPL printer builds it from ^BC data: the mode of ^BC decides who chooses the subsets.
namespace mirvo::labels::previa {

// The symbol characters (values 0 to 106, start to stop, check included) of ^BC data in mode N or U, and
// the human-readable line. Mode N starts in subset B unless the data opens with >9 (A), >: (B) or >; (C)
// and changes subset only on the invocation codes (>5 C, >6 B, >7 A, >4 shift); mode U is the UCC case
// code: 19 digits and their check digit behind FNC1.
struct ValoresCode128
{
    std::vector<int> valores;
    QString legenda;
};

ValoresCode128 valoresCode128(const QString& dados, QChar modo);

// The bars and spaces of symbol characters, one module each.
std::vector<bool> modulosCode128(const std::vector<int>& valores);

// The symbol a printer draws for ^BC data in its mode (N, U, A or D; anything else reads as N). Modes A
// and D pack the data themselves: zint's packing stands in for the printer's.
Simbolo simboloCode128(const QString& dados, QChar modo);

} // namespace mirvo::labels::previa
