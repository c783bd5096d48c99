#pragma once

#include "database/Connection.h"
#include "integration/ClientesHttp.h"
#include "integration/TFMXRecursosAPI.h"
#include "integration/TIntegracao.h"

#include <QString>
#include <memory>

namespace mirvo::integration {

class TFMXAutenticacao;

// Client of the traceability service and of the other web APIs registered beside it. Created for one
// call: set CodigoEmpresaAutenticacao, IdApiIntegracao when needed, then SQLConexao (or
// DataBaseNameLog), Identificador; run the call; release. Tokens are never kept.
class TFMXVandorix
{
public:
    // The arguments are not used: every request takes its address from the credentials and the catalogue.
    explicit TFMXVandorix(const QString& ABaseURL = QString(), const QString& APorta = QString());
    ~TFMXVandorix();
    TFMXVandorix(const TFMXVandorix&) = delete;
    TFMXVandorix& operator=(const TFMXVandorix&) = delete;

    const QString& SeqCodBarras() const { return FSeqCodBarras; }
    const QString& LoteCodBarras() const { return FLoteCodBarras; }
    const QString& BandaCodBarras() const { return FBandaCodBarras; }
    const QString& Identificador() const { return FIdentificador; }
    const QString& MSGRetorno() const { return FMSGRetorno; }
    const QString& DataBaseNameLog() const { return FDataBaseNameLog; }
    int CodigoEmpresaAutenticacao() const { return FCodigoEmpresaAutenticacao; }
    int IdApiIntegracao() const { return FIdApiIntegracao; }
    db::Connection* SQLConexao() const { return FSQLConnection; }
    bool IsDBX() const { return FIsDBX; }

    void setSeqCodBarras(const QString& value) { FSeqCodBarras = value; }
    void setLoteCodBarras(const QString& value) { FLoteCodBarras = value; }
    void setBandaCodBarras(const QString& value) { FBandaCodBarras = value; }
    void setIdentificador(const QString& value) { FIdentificador = value; }
    void setMSGRetorno(const QString& value) { FMSGRetorno = value; }
    void setCodigoEmpresaAutenticacao(int value) { FCodigoEmpresaAutenticacao = value; }
    void setIdApiIntegracao(int value) { FIdApiIntegracao = value; }
    // Each rebuilds the catalogue over the new database, with the current IdApiIntegracao.
    void setDataBaseNameLog(const QString& value);
    void setSQLConexao(db::Connection* value);

    // ---- Token exchanges
    // First transport; raises on failure with the texts the operator sees.
    QString AutenticacaoExceptionVandorixMETODO();
    // First transport, three tries, each failure logged; an empty token when none answered.
    QString AutenticacaoVandorixMETODO();
    // Second transport (the API row IdApiIntegracao); raises on failure.
    QString AutenticacaoExceptionVandorixMETODO_IA();

    // ---- Steps the operations are built from
    // Sets the kind, looks up its address and sends over the kind's transport.
    bool EnviaRequisicao(TIntegracao kind, const QString& token, const QString& payload);
    // First transport: GET of address?payload or POST of the payload, by the current method.
    bool ExecutaRequisicao(const QString& token, const QString& address, const QString& payload);
    // Second transport: GET of base URL + address?query with the bearer token.
    bool ExecutaRequisicaoREST(const QString& token, const QString& address, const QString& query);
    // {"msg":"<message>","success":false}
    static QString MontaJSONErro(const QString& message);
    // One row of the integration log; never fails its caller.
    void GravaLogIntegracao(const QString& sent, const QString& received) noexcept;

    // The first transport's current method ("GET" or "POST").
    const QByteArray& MetodoRequisicao() const { return FRestClient.metodo(); }
    void setMetodoRequisicao(const QByteArray& method) { FRestClient.setMetodo(method); }
    TIntegracao Integracao() const { return FIntegracao; }
    void setIntegracao(TIntegracao kind) { FIntegracao = kind; }
    const QString& Servico() const { return FServico; }
    // The catalogue; fails when neither database property has been set.
    TFMXRecursosAPI& RecursoAPI();
    const ClienteHttp& primeiroTransporte() const { return FRestClient; }

private:
    std::unique_ptr<TFMXAutenticacao> credenciais(int idApi) const;
    QString corpoAutenticacao(bool comCnpj, const TFMXAutenticacao& credentials) const;
    void preparaAutenticacao();
    void gravaLog(const QString& sent, const QString& received);

    QString FSeqCodBarras;
    QString FLoteCodBarras;
    QString FBandaCodBarras;
    QString FIdentificador;
    ClienteHttp FRestClient;
    QString FMSGRetorno;
    QString FServico;
    QString FDataBaseNameLog;
    std::unique_ptr<TFMXRecursosAPI> FRecursoAPI;
    int FCodigoEmpresaAutenticacao = 0;
    int FIdApiIntegracao = 0;
    db::Connection* FSQLConnection = nullptr;
    bool FIsDBX = false;
    TIntegracao FIntegracao = TIntegracao::tiCorrelacionamento;
    ClienteRest FRest; // RESTClient, RESTRequest, RESTResponse and the bearer authenticator
};

// The failure text of a transport failure: "Socket Error - Servidor não Localizado" when the message
// speaks of a socket error (in any letter case), the message itself otherwise.
QString textoFalhaTransporte(const QString& message);

} // namespace mirvo::integration
