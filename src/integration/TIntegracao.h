#pragma once

#include <QString>

namespace mirvo::integration {

// Kinds of request to the web APIs; the kind decides the resource looked up, the log row's identifier
// and one error text.
enum class TIntegracao
{
    tiCorrelacionamento,
    tiClassificacaoAbate,
    tiCodigoDeBarra,
    tiPesoResgate,
    tiEscalaAbate,
    tiCancelaPeso,
    tiCancelaPesoMorto,
    tiAtualizaPeso,
    tiConsultaSequencialIA,
};

// The kind's resource name in MIRVO_MAT.INTEGRACAO_RECURSO.
QString nomeRecurso(TIntegracao kind);
// Whether the kind goes over the second transport (REST client with bearer token).
bool usaSegundoTransporte(TIntegracao kind);

} // namespace mirvo::integration
