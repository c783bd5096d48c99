/*
 * Maps each request kind to its resource name, and picks which kinds go over the second transport:
 * only the sequential lookup.
 */
#include "integration/TIntegracao.h"

namespace mirvo::integration {

QString nomeRecurso(TIntegracao kind)
{
    switch (kind) {
    case TIntegracao::tiCorrelacionamento:
        return QStringLiteral("EnviaCorrelacionamentoAbate");
    case TIntegracao::tiClassificacaoAbate:
        return QStringLiteral("EnviaClassificacaoAbate");
    case TIntegracao::tiCodigoDeBarra:
        return QStringLiteral("SolicitaCodigoBarras");
    case TIntegracao::tiPesoResgate:
        return QStringLiteral("AtualizaPesoResgate");
    case TIntegracao::tiEscalaAbate:
        return QStringLiteral("EscalaAbate");
    case TIntegracao::tiCancelaPeso:
        return QStringLiteral("CancelaPeso");
    case TIntegracao::tiCancelaPesoMorto:
        return QStringLiteral("CancelaPesoMorto");
    case TIntegracao::tiAtualizaPeso:
        return QStringLiteral("AtualizaPeso");
    case TIntegracao::tiConsultaSequencialIA:
        // The resource name has no "IA" suffix although the kind does.
        return QStringLiteral("ConsultaSequencial");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return QString();
}

bool usaSegundoTransporte(TIntegracao kind)
{
    return kind == TIntegracao::tiConsultaSequencialIA;
}

} // namespace mirvo::integration
