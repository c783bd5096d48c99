#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace mirvo::station {

class NucleoEstacao;

// The reversal of the most recent classification this kind of terminal made on the shown date and that
// has not been weighed yet: confirmed by the operator, undone by the server routine in a unit of its own,
// and the lists refreshed whatever happened. Only the row the operator confirmed is undone, and only while
// it is still the latest (checked under a lock on its record); otherwise nothing is, and the operator is
// told after the rollback.
class EstornoUltimaClassificacao
{
public:
    explicit EstornoUltimaClassificacao(NucleoEstacao& nucleo);

    // Errors of the routine leave as exceptions, after the refresh.
    void bEstornoClick(const QDate& dataAbate);

private:
    struct LinhaEstorno
    {
        qint64 registro = 0;
        QString banda;
        QVariant sequencia;
        QVariant dataClassificacao;
    };

    void estorna();
    LinhaEstorno linhaAtual() const;
    bool aindaUltima(const LinhaEstorno& confirmada);
    void atualizaListas(const QDate& dataAbate);

    NucleoEstacao& nucleo_;
};

} // namespace mirvo::station
