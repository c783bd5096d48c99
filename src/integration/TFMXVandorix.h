#pragma once

#include "database/Connection.h"
#include "integration/ClientesHttp.h"
#include "integration/TDeDadosParaJSON.h"
#include "integration/TFMXRecursosAPI.h"
#include "integration/TIntegracao.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace mirvo::db {
class CachedDataSet;
}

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

    // ---- The nine operations. Each is true when one attempt (of one record, for the data set ones) was
    // accepted; every attempt leaves a row in the integration log.
    // Correlation of the current record; its third failure goes to the caller.
    bool EnviaCorrelacionamentoAbateVandorixMETODO(db::CachedDataSet* ADataSet);
    // Classification of each record from the current one to the end.
    bool EnviaClassificaoAbateVandorixMETODO(db::CachedDataSet* ADataSet);
    // One barcode per record from the first; the answer is kept for the record's ID_CARCACA_PESAGEM.
    bool SolicitaCodigoBarrasVandorixMETODO(db::CachedDataSet* ADataSet);
    bool AtualizaPesoResgateVandorixMETODO(db::CachedDataSet* ADataSet);
    bool AtualizaPesoVandorixMETODO(db::CachedDataSet* ADataSet);
    // The whole schedule with the invoices ANotaFiscalDS shows for each record.
    bool EscalaAbateVandorixMETODO(db::CachedDataSet* ADataSet, db::CachedDataSet* ANotaFiscalDS);
    // Weight cancel of the last record.
    bool CancelaPesoVandorixMETODO(db::CachedDataSet* ADataSet);
    bool CancelaPesoMortoVandorixMETODO();
    // Automatic grading of one side; ARetorno is the answer, empty unless the query was accepted.
    bool ConsultaSequencialMETODO_IA(const QDateTime& ADataAbate, const QString& ASequencia, int ABanda,
                                     QString& ARetorno);

    // The attempt loop over a payload already built (the sender of pending reports uses it as the
    // operations do): up to three attempts of token, address and send, each logged.
    bool EnviaComTentativas(TIntegracao kind, const QString& payload);
    // The message of the last failed attempt.
    const QString& UltimaFalha() const { return FUltimaFalha; }
    // Bounds every exchange of the second transport from now on: connect and read wait at most the time
    // left, and once it is over an attempt fails at once. 0 leaves the transport's own limits.
    void setLimiteSegundoTransporte(int ms);
    // The barcode query text of a payload; also sets SeqCodBarras, LoteCodBarras and BandaCodBarras.
    QString MontaParametrosCodigoBarras(const QString& payload);
    // Keeps a barcode answer for a weighing; only over a database reached by name.
    void GravaCarcacaPesagem(const QString& answer, qint64 idCarcacaPesagem);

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
    bool tentativas(TIntegracao kind, const QString& payload, bool repassaTerceiraFalha);
    void gravaFalhaGeracao(const char* operacao, bool sucessoTexto);
    // The current record's payload sent with the attempt loop; its generation-failure row when empty.
    bool enviaRegistroAtual(db::CachedDataSet* ADataSet, const ListaMapeamento& campos, TIntegracao kind,
                            const char* operacao);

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
    QString FUltimaFalha;
    int FLimiteRestMs = 0;
    qint64 FPrazoRest = 0; // msecs since the epoch

    void aplicaLimiteRest();
};

// The service's slaughter date ("2024-03-05T00:00:00.000Z") as "05/03/2024".
QString FormataDataAbate(const QString& dtAbate);

// The failure text of a transport failure: "Socket Error - Servidor não Localizado" when the message
// speaks of a socket error (in any letter case), the message itself otherwise.
QString textoFalhaTransporte(const QString& message);

} // namespace mirvo::integration
