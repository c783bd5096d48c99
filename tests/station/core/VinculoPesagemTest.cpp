// The weighing link keeps the scale's order with two stations on both engines: a save that holds the
// oldest free weighing is waited for, never passed over.
#include "FluxoGravacaoPlanta.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"
#include "station/core/PesagemCarcaca.h"
#include "support/QtPrinters.h"

#include <chrono>
#include <future>
#include <thread>

using mirvo::test::gravacao::GravacaoTeste;
using namespace std::chrono_literals;

namespace {

class VinculoPesagem : public GravacaoTeste
{
protected:
    // The free weighings of the first lot, oldest first.
    QList<qint64> livres()
    {
        QList<qint64> ids;
        mirvo::db::SqlStatement consulta(
            conexao(), QStringLiteral("SELECT C.ID_CARCACA_PESAGEM FROM MIRVO_PEC.CARCACA_PESAGEM C, "
                                      "MIRVO_PEC.REGISTRO_ABATE R0 WHERE R0.CODIGO_EMPRESA = 1 AND "
                                      "R0.SEQUENCIA_ABATE = 1 AND C.ID_LOTE_ABATE = R0.ID_LOTE_ABATE AND NOT "
                                      "EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R WHERE "
                                      "R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM) ORDER BY 1"));
        consulta.execute();
        while (consulta.next())
            ids << consulta.value(0).toLongLong();
        return ids;
    }
};

TEST_P(VinculoPesagem, TheLinkWaitsForTheSaveHoldingTheOldestWeighingAndTakesTheOldestFreeOne)
{
    struct Caso
    {
        const char* nome;
        bool outraConfirma;
        int posicao; // of the weighing B links among the free ones before A began
    };
    const Caso casos[] = {{"A rolls back: B links the oldest", false, 0},
                          {"A commits having taken it: B links the next", true, 1}};
    int sequenciaA = 2;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QList<qint64> antes = livres();
        ASSERT_GE(antes.size(), 2);
        identifica(QStringLiteral("000105122025A"));
        ASSERT_TRUE(nucleo().dados.cds_Registro.isActive());
        nucleo().estado.vBanda = QStringLiteral("A");

        // A, another station on a thread of its own, takes the oldest weighing as its save would: locks
        // it, links it to its record, and ends 300 ms later.
        std::promise<void> travou;
        QString erroA;
        std::thread outra([&, sequenciaA] {
            try {
                std::unique_ptr<mirvo::db::Connection> a = banco().connect();
                mirvo::db::TransactionGuard transacao(*a);
                mirvo::db::SqlStatement trava(
                    *a, QStringLiteral("SELECT C.ID_CARCACA_PESAGEM FROM MIRVO_PEC.CARCACA_PESAGEM C WHERE "
                                       "C.ID_CARCACA_PESAGEM = %1")
                                .arg(antes[0]) +
                            a->dialect().lockRows(QStringLiteral("C"), QStringLiteral("ID_CARCACA_PESAGEM"),
                                                  false));
                trava.execute();
                trava.close();
                a->execute(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CARCACA_PESAGEM = %1 WHERE "
                                          "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %2")
                               .arg(antes[0])
                               .arg(sequenciaA));
                travou.set_value();
                std::this_thread::sleep_for(300ms);
                if (caso.outraConfirma)
                    transacao.commit();
                else
                    transacao.rollback();
            } catch (const mirvo::Error& e) {
                erroA = e.message();
                travou.set_value();
            }
        });
        travou.get_future().wait();

        // B: on PostgreSQL the link waits for the weighing's row; on SQLite the write lock is the file's,
        // so B's transaction waits at its start, and the link reads what A left.
        const auto inicio = std::chrono::steady_clock::now();
        QVariant vinculada;
        try {
            mirvo::db::TransactionGuard transacao(conexao());
            mirvo::station::PesagemCarcaca(nucleo()).VinculaPesagem();
            vinculada = nucleo().dados.cds_Registro.value(QStringLiteral("ID_CARCACA_PESAGEM"));
            transacao.rollback();
        } catch (const mirvo::Error& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        const auto esperou = std::chrono::steady_clock::now() - inicio;
        outra.join();
        ASSERT_TRUE(erroA.isEmpty()) << erroA.toStdString();
        EXPECT_GE(esperou, 200ms);
        EXPECT_LT(esperou, 3s);
        EXPECT_EQ(vinculada.toLongLong(), antes[caso.posicao]);
        EXPECT_FALSE(conexao().inTransaction());
        EXPECT_EQ(coluna(sequenciaA, QStringLiteral("ID_CARCACA_PESAGEM")).isNull(), !caso.outraConfirma);
        ++sequenciaA;
    }
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(VinculoPesagem);
