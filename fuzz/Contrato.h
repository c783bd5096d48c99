#pragma once

#include "database/Errors.h"

#include <cstdio>
#include <cstdlib>

// What a fuzz target insists on: a broken promise stops the run at once, in the fuzzer and in the replay.
#define MIRVO_FUZZ_EXIGE(condicao)                                                                           \
    do {                                                                                                     \
        if (!(condicao)) {                                                                                   \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condicao);                              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// Runs `passo`: an operator's error (mirvo::Error and its kinds) is an allowed outcome of bad input; any
// other exception escapes and the fuzzer reports it as a crash.
template <typename Passo> void aceitaErroDoOperador(Passo&& passo)
{
    try {
        passo();
    } catch (const mirvo::Error&) {
    }
}
