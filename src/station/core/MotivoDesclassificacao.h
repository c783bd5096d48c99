#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace mirvo::db {
class Connection;
}

namespace mirvo::station {

class NucleoEstacao;

// A disqualification reason offered: its abbreviation and its description cut to 20 characters.
struct MotivoOferecido
{
    QString sigla;
    QString descricao;
};

// What the station tells the reason dialog when OK is pressed.
struct ContextoMotivo
{
    QDate dataAbate;
    QVariant endereco; // the address list's current row
    QVariant registro; // the record being saved
    QString banda;     // vBanda
    QString siglaCamara;
};

// An anomaly row the reasons chosen give: a side and a reason.
struct AnomaliaMotivo
{
    QVariant registro;
    QString banda;
    QString sigla;
};

// The reasons an operator chose, as the save writes them.
struct MotivosEscolhidos
{
    QString siglaDestino;
    QStringList siglas;
};

// The reason dialog without its widgets: the reasons that disqualify to a destination priority, and OK,
// which decides from a fresh read whether the ticked reasons disqualify any side stored at the address (or
// the side being saved). Nothing is written here: the save writes the rows in its own transaction, read
// again under its locks.
class MotivoDesclassificacao
{
public:
    enum class ResultadoOk
    {
        NenhumMarcado, // the notice is shown; the dialog stays
        Gravado,       // vOK: the dialog closes with the reasons chosen
        OutroMotivo,   // nothing would be applied and the operator will tick another: the dialog stays
        Desistiu,      // nothing would be applied and the operator gave up: the dialog closes, vOK false
    };

    MotivoDesclassificacao(NucleoEstacao& nucleo, double prioridade, const QString& siglaDestino);

    const std::vector<MotivoOferecido>& motivos() const { return motivos_; }
    // `marcados`: positions of the ticked reasons, in list order.
    ResultadoOk Ok(const QList<int>& marcados, const ContextoMotivo& contexto);
    bool vOK = false;
    // The reasons of the last OK that answered Gravado.
    const MotivosEscolhidos& escolhidos() const { return escolhidos_; }

    // The rows the reasons give for the sides of the context, as the database stands for the caller.
    static std::vector<AnomaliaMotivo> planeja(db::Connection& conexao, const MotivosEscolhidos& motivos,
                                               const ContextoMotivo& contexto);
    // Writes them in the caller's transaction; how many were written.
    static int grava(db::Connection& conexao, const MotivosEscolhidos& motivos,
                     const ContextoMotivo& contexto);

private:
    NucleoEstacao& nucleo_;
    QString siglaDestino_;
    std::vector<MotivoOferecido> motivos_;
    MotivosEscolhidos escolhidos_;
};

} // namespace mirvo::station
