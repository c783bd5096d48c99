#pragma once

#include <QString>
#include <QVariant>

namespace mirvo::station {

class NucleoEstacao;

// The quality occurrences noted for the carcass being classified: pairs of band and occurrence in the
// pending list, written with the classification by the after-apply handler.
class OcorrenciasQualidade
{
public:
    explicit OcorrenciasQualidade(NucleoEstacao& nucleo);

    // The occurrence chosen (key and text of the chooser) for the band `banda`: added, or in removal mode
    // removed. A removal acts once: true when removal mode must now be switched off.
    bool Adiciona(const QVariant& ocorrencia, const QString& codigo);
    // The pending list's current row removed ("-").
    void Remove();

private:
    NucleoEstacao& nucleo_;
};

} // namespace mirvo::station
