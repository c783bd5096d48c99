#include "BalancaSimulada.h"

#include "LinhaSimulada.h"

#include "database/Connection.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"
#include "host/SharedRoutines.h"

namespace mirvo::demo {

namespace {

// The taker rules of the station's link: free for band A when no record holds the weighing, free for band
// B when no record holds it with band B classified.
const QString kLivreA = QStringLiteral("NOT EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R WHERE "
                                       "R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM)");
const QString kLivreB =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_CARCACA_PESAGEM = "
                   "C.ID_CARCACA_PESAGEM AND NVL(R.CLASSIFICADO_BANDA_B, 0) = 1)");

QVariant escalar(db::Connection& conexao, const QString& sql, qint64 lote)
{
    db::SqlStatement consulta(conexao, sql);
    if (consulta.hasParameter(QStringLiteral("ID_LOTE_ABATE")))
        consulta.setParameter(QStringLiteral("ID_LOTE_ABATE"), lote);
    return consulta.scalar().value_or(QVariant());
}

} // namespace

BalancaSimulada::BalancaSimulada(db::Connection& conexao, quint32 semente)
    : conexao_(conexao), sorteio_(semente)
{
}

double BalancaSimulada::peso()
{
    // A half of a grown steer, to the tenth of a kilogram.
    return 110.0 + static_cast<double>(sorteio_() % 700) / 10.0;
}

qint64 BalancaSimulada::pesa(const MeiaCarcaca& meia)
{
    db::TransactionGuard transacao(conexao_);
    if (meia.banda == QLatin1String("B")) {
        // The weighing band A of this carcass took; before that save, the one the station would link.
        QVariant pesagem =
            escalar(conexao_,
                    QStringLiteral("SELECT ID_CARCACA_PESAGEM FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                   "ID_LOTE_ABATE = :ID_LOTE_ABATE AND SEQUENCIA_ABATE = %1")
                        .arg(meia.sequencia),
                    meia.idLote);
        if (pesagem.isNull())
            pesagem = escalar(
                conexao_,
                QStringLiteral("SELECT MIN(C.ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM C WHERE "
                               "C.ID_LOTE_ABATE = :ID_LOTE_ABATE AND ") +
                    kLivreB,
                meia.idLote);
        if (!pesagem.isNull() &&
            escalar(conexao_,
                    QStringLiteral(
                        "SELECT NVL(PESO2, 0) FROM MIRVO_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = %1")
                        .arg(pesagem.toLongLong()),
                    0)
                    .toDouble() > 0)
            pesagem = QVariant();
        if (pesagem.isNull())
            return 0;
        db::SqlStatement atualiza(conexao_,
                                  QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET PESO2 = :PESO2 "
                                                 "WHERE ID_CARCACA_PESAGEM = :ID"));
        atualiza.setParameter(QStringLiteral("PESO2"), peso());
        atualiza.setParameter(QStringLiteral("ID"), pesagem);
        atualiza.execute();
        transacao.commit();
        return pesagem.toLongLong();
    }

    const QVariant livres =
        escalar(conexao_,
                QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = "
                               ":ID_LOTE_ABATE AND ") +
                    kLivreA,
                meia.idLote);
    if (livres.toLongLong() > 0)
        return 0;
    // The lot's scale keeps weighing it; a lot nobody weighed yet goes to the line's first scale.
    QVariant terminal =
        escalar(conexao_,
                QStringLiteral("SELECT MIN(NOME_TERMINAL) FROM MIRVO_PEC.CARCACA_PESAGEM WHERE "
                               "ID_LOTE_ABATE = :ID_LOTE_ABATE"),
                meia.idLote);
    if (terminal.isNull())
        terminal = QStringLiteral("BALANCA-01");
    const qint64 id =
        escalar(conexao_,
                QStringLiteral("SELECT NVL(MAX(ID_CARCACA_PESAGEM), 0) + 1 FROM MIRVO_PEC.CARCACA_PESAGEM"),
                0)
            .toLongLong();
    db::SqlStatement insere(
        conexao_,
        QStringLiteral(
            "INSERT INTO MIRVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, DATA_PESAGEM, "
            "NOME_TERMINAL, USUARIO_PESAGEM, PESO1, PESO2, ID_ENDERECO_ALMOXARIFADO, "
            "ID_ENDERECO_ALMOXARIFADO_B, CODIGO_ALMOXARIFADO) VALUES (:ID, :LOTE, :DATA, :TERMINAL, "
            "'BALANCA', :PESO1, :PESO2, 0, 0, 0)"));
    insere.setParameter(QStringLiteral("ID"), id);
    insere.setParameter(QStringLiteral("LOTE"), meia.idLote);
    insere.setParameter(QStringLiteral("DATA"), host::DataHoraServidor(conexao_));
    insere.setParameter(QStringLiteral("TERMINAL"), terminal);
    insere.setParameter(QStringLiteral("PESO1"), peso());
    // A whole carcass is weighed in one pass; band B of a half waits for its own turn.
    insere.setParameter(QStringLiteral("PESO2"), meia.banda == QLatin1String("AB") ? peso() : 0.0);
    insere.execute();
    transacao.commit();
    return id;
}

} // namespace mirvo::demo
