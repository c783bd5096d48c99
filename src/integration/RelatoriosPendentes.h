#pragma once

#include "database/Connection.h"
#include "integration/TIntegracao.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace mirvo::integration {

// A report of a committed save, as it will be sent: the payload is built when the save is handed over.
struct RelatorioPendente
{
    qint64 id = 0;
    int codigoEmpresa = 0;
    int idApi = 0; // 0: the API row named "VANDORIX"
    TIntegracao tipo = TIntegracao::tiClassificacaoAbate;
    QString identificador;
    QString payload;
    QVariant idRegistroAbate; // the carcass, to keep its reports in order
    int tentativas = 0;       // rounds of three attempts that failed
};

// The reports a workstation still owes the traceability service (MIRVO_MAT.INTEGRACAO_PENDENTE).
class RelatoriosPendentes
{
public:
    RelatoriosPendentes(db::Connection& conexao, QString estacao);

    // Adds the reports in the caller's transaction (or on their own without one).
    void inclui(const std::vector<RelatorioPendente>& relatorios);
    // Oldest first.
    std::vector<RelatorioPendente> lista();
    int conta();
    // Takes the report for this sender until `ateMs` (msecs since the epoch); false when another sender
    // holds it and its hold has not run out. Two senders of a workstation never send the same report.
    bool reserva(qint64 id, const QString& remetente, qint64 ateMs);
    void libera(qint64 id);
    // The service accepted it.
    void remove(qint64 id);
    // One more failed round; the failure text is kept for whoever looks at the table.
    void registraFalha(qint64 id, const QString& falha);

private:
    db::Connection& conexao_;
    QString estacao_;
};

} // namespace mirvo::integration
