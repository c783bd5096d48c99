#pragma once

#include <QDate>

namespace mirvo::station {

class NucleoEstacao;

// The reversal of the most recent classification this kind of terminal made on the shown date and that
// has not been weighed yet: confirmed by the operator, undone by the server routine in a unit of its own,
// and the lists refreshed whatever happened.
class EstornoUltimaClassificacao
{
public:
    explicit EstornoUltimaClassificacao(NucleoEstacao& nucleo);

    // Errors of the routine leave as exceptions, after the refresh.
    void bEstornoClick(const QDate& dataAbate);

private:
    void estorna();
    void atualizaListas(const QDate& dataAbate);

    NucleoEstacao& nucleo_;
};

} // namespace mirvo::station
