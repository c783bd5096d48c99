#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mirvo::station {

// What the blank-label dialog starts with.
struct PedidoEtiquetaBranco
{
    double layout = 0;  // the classification label's layout
    QString descricao;  // its description; "-" when it is not an active layout
    QStringList portas; // ports offered; the port list is hidden when empty
};

// What the operator chose in it.
struct EscolhaEtiquetaBranco
{
    bool confirmado = false;
    double layout = 0;
    int copias = 0;
    QString porta; // the chosen port; empty when none is chosen or none was offered
};

// What the second-copy dialog starts with.
struct PedidoSegundaVia
{
    QDate dataAbate;    // the date the station shows
    QStringList portas; // the two ports with simultaneous printing; the port panel is hidden when empty
};

// Prints a second copy of a badge (as stored), on a port or all (empty), of a half; false when the layout
// check stopped the command (the dialog then stays open).
using ImprimeSegundaVia =
    std::function<bool(const QString& cracha, const QString& porta, const QString& banda)>;

// The label dialogs the station's commands open. The window shows the real windows; tests answer from a
// script.
class DialogosEtiquetas
{
public:
    virtual ~DialogosEtiquetas() = default;

    // The last-label port choice between the two ports: nothing when not confirmed, an empty text for both
    // ports, else the chosen port.
    virtual std::optional<QString> escolhePortaUltimaEtiqueta(const QStringList& portas) = 0;
    virtual EscolhaEtiquetaBranco escolheEtiquetaBranco(const PedidoEtiquetaBranco& pedido) = 0;
    // Shows the second-copy dialog, which validates the badge and prints through `imprime` itself.
    virtual void segundaVia(const PedidoSegundaVia& pedido, const ImprimeSegundaVia& imprime) = 0;
    // The GRF upload window for the layouts listed under IN-list key 99.
    virtual void carregaGrf() = 0;
};

} // namespace mirvo::station
