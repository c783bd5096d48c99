/*
 * Keeps the band and occurrence pairs noted for the carcass in the cached data set
 * cds_OcorrenciaQualidade. Adiciona reads estado.banda and estado.ModoExclusaoOcorrenciaAtivo to
 * decide between adding and removing, keyed on band and occurrence. Remove deletes whichever row
 * is current.
 */
#include "station/core/OcorrenciasQualidade.h"

#include "station/core/NucleoEstacao.h"

namespace mirvo::station {

OcorrenciasQualidade::OcorrenciasQualidade(NucleoEstacao& nucleo) : nucleo_(nucleo) {}

bool OcorrenciasQualidade::Adiciona(const QVariant& ocorrencia, const QString& codigo)
{
    db::CachedDataSet& pendentes = nucleo_.dados.cds_OcorrenciaQualidade;
    // On first use the set is opened and emptied, so it starts with no pending rows.
    if (!pendentes.isActive()) {
        pendentes.open();
        pendentes.emptyDataSet();
    }
    const QString& banda = nucleo_.estado.banda;
    pendentes.first();
    const bool achou =
        pendentes.locate(QStringLiteral("BANDA;ID_OCORRENCIA_QUALIDADE"), QVariantList{banda, ocorrencia});
    // In removal mode both outcomes return true, so the mode ends after one attempt whether or not
    // the pair was found.
    if (nucleo_.estado.ModoExclusaoOcorrenciaAtivo) {
        if (achou)
            pendentes.deleteRecord();
        else
            nucleo_.ExibeMensagem(QStringLiteral("Operação não permitida! Não localizado a Ocorrência ") +
                                      codigo + QStringLiteral(" para a banda ") + banda +
                                      QStringLiteral(". Por favor verifique. "),
                                  10);
        return true;
    }
    // A pair that is already noted for the same band is refused with a message; the same
    // occurrence on another band is allowed.
    if (achou) {
        nucleo_.ExibeMensagem(QStringLiteral("Operação não permitida! Já adicionado a ocorrência ") + codigo +
                                  QStringLiteral(" para a banda ") + banda +
                                  QStringLiteral(". Por favor verifique. "),
                              10);
        return false;
    }
    pendentes.append();
    pendentes.setValue(QStringLiteral("BANDA"), banda);
    pendentes.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), ocorrencia);
    pendentes.setValue(QStringLiteral("CODIGO"), codigo);
    pendentes.post();
    // Returns false after an add, since removal mode is not active and needs no switching off.
    return false;
}

void OcorrenciasQualidade::Remove()
{
    db::CachedDataSet& pendentes = nucleo_.dados.cds_OcorrenciaQualidade;
    if (pendentes.isActive() && !pendentes.isEmpty())
        pendentes.deleteRecord();
}

} // namespace mirvo::station
