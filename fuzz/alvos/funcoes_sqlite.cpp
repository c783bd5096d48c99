// The Oracle functions the embedded engine answers for the suite's statements, called as SQL with arguments
// of any kind and value: each gives a result or an SQL error, never a crash or an endless run.
#include "Contrato.h"
#include "database/SessionState.h"
#include "database/SqliteFunctions.h"

#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

using namespace mirvo;

namespace {

// Every statement the fuzzer can pick, covering each function with several argument counts; the
// input chooses one by index for each call.
constexpr std::array kChamadas{
    "SELECT TO_CHAR(?1, ?2)",
    "SELECT TO_CHAR(?1)",
    "SELECT TO_CHAR(?1, ?2, ?3)",
    "SELECT TO_DATE(?1, ?2)",
    "SELECT TO_DATE(?1)",
    "SELECT TRUNC(?1)",
    "SELECT TRUNC(?1, ?2)",
    "SELECT DECODE(?1, ?2, ?3)",
    "SELECT DECODE(?1, ?2, ?3, ?4)",
    "SELECT DECODE(?1, ?2, ?3, ?4, ?5, ?6)",
    "SELECT NVL(?1, ?2)",
    "SELECT SUBSTR(?1, ?2)",
    "SELECT SUBSTR(?1, ?2, ?3)",
    "SELECT LPAD(?1, ?2, ?3)",
    "SELECT RPAD(?1, ?2)",
    "SELECT ADD_MONTHS(?1, ?2)",
    "SELECT MONTHS_BETWEEN(?1, ?2)",
    "SELECT INSTR(?1, ?2, ?3, ?4)",
    "SELECT REPLACE(?1, ?2, ?3)",
    "SELECT LENGTH(?1)",
    "SELECT UPPER(?1) || LOWER(?2)",
};

// An in-memory database with the functions registered against the shared session state; a failed
// open stops the run.
sqlite3* banco(db::SessionState& sessao)
{
    sqlite3* db = nullptr;
    MIRVO_FUZZ_EXIGE(sqlite3_open(":memory:", &db) == SQLITE_OK);
    db::registerSqliteFunctions(db, &sessao);
    return db;
}

// The input chooses each argument's kind: null, any 64-bit integer, any double, an integer from
// -5000 to 5000, or text of up to 48 bytes.
void liga(sqlite3_stmt* comando, int posicao, FuzzedDataProvider& entrada)
{
    switch (entrada.ConsumeIntegralInRange(0, 4)) {
    case 0:
        sqlite3_bind_null(comando, posicao);
        break;
    case 1:
        sqlite3_bind_int64(comando, posicao, entrada.ConsumeIntegral<sqlite3_int64>());
        break;
    case 2:
        sqlite3_bind_double(comando, posicao, entrada.ConsumeFloatingPoint<double>());
        break;
    case 3:
        sqlite3_bind_int64(comando, posicao, entrada.ConsumeIntegralInRange<sqlite3_int64>(-5000, 5000));
        break;
    default: {
        const std::string texto = entrada.ConsumeRandomLengthString(48);
        // SQLITE_TRANSIENT makes SQLite copy the text, since texto is destroyed at the end of this
        // case.
        sqlite3_bind_text(comando, posicao, texto.data(), static_cast<int>(texto.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the database, session and prepared statements live across all inputs of the
    // process.
    static db::SessionState sessao;
    static sqlite3* const db = banco(sessao);
    // Each call prepared once and reused: preparing costs more than most calls.
    static const std::array<sqlite3_stmt*, kChamadas.size()> preparados = [] {
        std::array<sqlite3_stmt*, kChamadas.size()> todos{};
        for (size_t i = 0; i < kChamadas.size(); ++i)
            MIRVO_FUZZ_EXIGE(sqlite3_prepare_v2(db, kChamadas[i], -1, &todos[i], nullptr) == SQLITE_OK);
        return todos;
    }();
    FuzzedDataProvider entrada(data, size);
    // Runs calls until the input is used up; each pass chooses a statement and binds every one of
    // its parameters from the input.
    while (entrada.remaining_bytes() > 0) {
        sqlite3_stmt* const comando =
            preparados[entrada.ConsumeIntegralInRange<size_t>(0, kChamadas.size() - 1)];
        for (int i = 1; i <= sqlite3_bind_parameter_count(comando); ++i)
            liga(comando, i, entrada);
        const int passo = sqlite3_step(comando);
        // Only a row, an SQL error or a too-big error is allowed; SQLITE_DONE, a busy state or any
        // other code stops the run.
        MIRVO_FUZZ_EXIGE(passo == SQLITE_ROW || passo == SQLITE_ERROR || passo == SQLITE_TOOBIG);
        if (passo == SQLITE_ROW) {
            const unsigned char* texto = sqlite3_column_text(comando, 0);
            // A text result may be at most 1,000,000 bytes.
            MIRVO_FUZZ_EXIGE(texto == nullptr || sqlite3_column_bytes(comando, 0) <= 1000000);
        }
        // Reset and cleared bindings let the next pick of this statement start a new run with
        // fresh arguments instead of going on from the old one.
        sqlite3_reset(comando);
        sqlite3_clear_bindings(comando);
    }
    return 0;
}
