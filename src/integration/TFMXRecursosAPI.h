#pragma once

#include "database/Connection.h"
#include "database/SqlStatement.h"

#include <QString>
#include <memory>

namespace mirvo::integration {

// The addresses of a web API's resources (MIRVO_MAT.INTEGRACAO_RECURSO), by resource name, and the id of
// the resource found last, which the integration log records.
class TFMXRecursosAPI
{
public:
    // Over the database of that name: it is opened at the first lookup and kept for the catalogue's life.
    TFMXRecursosAPI(const QString& ADBNAME, const QString& ANomeAPI, int AIDAPI);
    // Over the caller's connection, which stays the caller's.
    TFMXRecursosAPI(db::Connection& ASQLConnection, const QString& ANomeAPI, int AIDAPI);
    ~TFMXRecursosAPI();
    TFMXRecursosAPI(const TFMXRecursosAPI&) = delete;
    TFMXRecursosAPI& operator=(const TFMXRecursosAPI&) = delete;

    // Each fails with "<name> , Recurso não encontrado/não cadastrado" when the resource has no address.
    QString EnviaCorrelacionamentoAbate();
    QString EnviaClassificacaoAbate();
    QString SolicitaCodigoBarras();
    QString AtualizaPesoResgate();
    QString EscalaAbate();
    QString CancelaPeso();
    QString CancelaPesoMorto();
    QString AtualizaPeso();
    QString ConsultaSequencialIA();
    QString BuscaRecurso(const QString& nomeRecurso);

    db::Connection* SQLConnection() const { return FSQLConnection; }
    bool IsDBX() const { return FIsDBX; }
    const QString& DBNAME() const { return FDBNAME; }
    const QString& NOMEAPI() const { return FNOMEAPI; }
    int ULTIMOIDINTEGRACAO() const { return FULTIMOIDINTEGRACAO; }
    void setULTIMOIDINTEGRACAO(int value) { FULTIMOIDINTEGRACAO = value; }

    // The lookup statement as built for an API name and id (both from the module, never the operator).
    static QString lookupSql(const QString& ANomeAPI, int AIDAPI);

private:
    db::SqlStatement& statement();

    db::Connection* FSQLConnection = nullptr;
    std::unique_ptr<db::Connection> FConexaoNomeada; // name mode
    std::unique_ptr<db::SqlStatement> FBuscaRecurso;
    bool FIsDBX = false;
    QString FDBNAME;
    QString FNOMEAPI;
    QString FSql;
    int FULTIMOIDINTEGRACAO = 0;
};

} // namespace mirvo::integration
