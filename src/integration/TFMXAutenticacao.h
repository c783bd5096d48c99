#pragma once

#include "database/Connection.h"

#include <QString>

namespace mirvo::integration {

// Credentials of one web API (MIRVO_MAT.INTEGRACAO_API) and the company's CNPJ, read fresh for every
// token exchange so a changed row counts at the next call. Holds nothing open once built.
class TFMXAutenticacao
{
public:
    // Over the database of that name. AIDAPI 0 selects the API by ANomeAPI, any other value the row of
    // that id. Fails with "Atenção! URL não informada na API VANDORIX" when the row has no URL.
    TFMXAutenticacao(const QString& ADBNAME, int ACodigoEmpresa, const QString& ANomeAPI, int AIDAPI);
    // Over the caller's connection.
    TFMXAutenticacao(db::Connection& ASQLConnection, int ACodigoEmpresa, const QString& ANomeAPI, int AIDAPI);

    const QString& EMAIL() const { return FEMAIL; }
    const QString& SENHA() const { return FSENHA; }
    const QString& CNPJ() const { return FCNPJ; }
    const QString& DBNAME() const { return FDBNAME; }
    const QString& PORTA() const { return FPORTA; }
    const QString& HOST() const { return FHOST; }
    const QString& BASEURL() const { return FBASEURL; }
    db::Connection* SQLCONNECTION() const { return FSQLConnection; }
    bool IsDBX() const { return FIsDBX; }

    void setEMAIL(const QString& value) { FEMAIL = value; }
    void setSENHA(const QString& value) { FSENHA = value; }
    void setCNPJ(const QString& value) { FCNPJ = value; }
    void setPORTA(const QString& value) { FPORTA = value; }
    void setHOST(const QString& value) { FHOST = value; }
    void setBASEURL(const QString& value) { FBASEURL = value; }
    void setDBNAME(const QString& value);
    void setSQLCONNECTION(db::Connection* value);

private:
    void carrega(db::Connection& connection, int ACodigoEmpresa, const QString& ANomeAPI, int AIDAPI);

    QString FEMAIL;
    QString FSENHA;
    QString FCNPJ;
    QString FDBNAME;
    QString FPORTA;
    QString FHOST;
    QString FBASEURL;
    db::Connection* FSQLConnection = nullptr;
    bool FIsDBX = false;
};

} // namespace mirvo::integration
