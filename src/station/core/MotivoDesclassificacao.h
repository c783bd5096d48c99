#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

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

// The reason dialog without its widgets: the reasons that disqualify to a destination priority, and OK,
// which writes an anomaly row for every side stored at the address (and the side being saved) and every
// ticked reason that disqualifies it to the required destination. The rows join the save's transaction.
class MotivoDesclassificacao
{
public:
    enum class ResultadoOk
    {
        NenhumMarcado, // the notice is shown; the dialog stays
        Gravado,       // vOK: the dialog closes
        OutroMotivo,   // nothing applied and the operator will tick another: the dialog stays
        Desistiu,      // nothing applied and the operator gave up: the dialog closes, vOK false
    };

    MotivoDesclassificacao(NucleoEstacao& nucleo, double prioridade, const QString& siglaDestino);

    const std::vector<MotivoOferecido>& motivos() const { return motivos_; }
    // `marcados`: positions of the ticked reasons, in list order.
    ResultadoOk Ok(const QList<int>& marcados, const ContextoMotivo& contexto);
    bool vOK = false;

private:
    NucleoEstacao& nucleo_;
    QString siglaDestino_;
    std::vector<MotivoOferecido> motivos_;
};

} // namespace mirvo::station
