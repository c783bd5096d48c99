#pragma once

#include "database/SqlStatement.h"
#include "labels/LabelProgress.h"
#include "labels/PrinterPortMap.h"

#include <QDate>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

namespace mirvo::db {
class Connection;
}

namespace mirvo::labels {

// One printer destination: its port (empty: no printer) and the carcass pieces it prints, as an IN list
// of piece codes (1 hindquarter, 2 flank, 3 forequarter), e.g. "1,3"; empty: nothing.
struct TLayoutEtq
{
    QString Porta;
    QString Pecas;
};
using TALayoutEtq = std::vector<TLayoutEtq>;

// The label engine of the station: prints the labels of one carcass badge from an export layout, on each
// destination only its pieces, in copies, and marks the slaughter record as printed. Template layouts are
// handed to the ZPL engine.
class TImprimeEtqClass
{
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // The pause after each copy lets the printer take the labels in; tests pass one that records it.
    TImprimeEtqClass(db::Connection& connection, const PrinterPortMap& ports, Pause pause = {});
    TImprimeEtqClass(const TImprimeEtqClass&) = delete;
    TImprimeEtqClass& operator=(const TImprimeEtqClass&) = delete;

    // Raises the error of the first failure at once: later destinations are not printed and the record
    // is not marked; the port is closed. Lines already written stay printed.
    void imprimirEtiquetas(ProgressGauge* pGauge, ProgressCaption* pLbltiquetas, const QString& pCodigoBarras,
                           bool pUltima, int pSegundaVia, const QString& pPorta, const QString& pBanda);

    qint32 IDLayout() const { return FIDLayout; }
    void setIDLayout(qint32 value) { FIDLayout = value; }
    QDate DataAbate() const { return FDataAbate; }
    void setDataAbate(const QDate& value) { FDataAbate = value; }
    qint32 QtdeEtiqueta() const { return FQtdeEtiqueta; }
    void setQtdeEtiqueta(qint32 value) { FQtdeEtiqueta = value; }
    TALayoutEtq& Config() { return FConfig; }
    const TALayoutEtq& Config() const { return FConfig; }
    bool ExecLayoutImpressaoDataUtilizacao() const { return FExecLayoutImpressaoDataUtilizacao; }
    void setExecLayoutImpressaoDataUtilizacao(bool value) { FExecLayoutImpressaoDataUtilizacao = value; }
    bool ExecRegistraImpressao() const { return FExecRegistraImpressao; }
    void setExecRegistraImpressao(bool value) { FExecRegistraImpressao = value; }
    bool ImpressaoSimultanea() const { return FImpressaoSimultanea; }
    void setImpressaoSimultanea(bool value) { FImpressaoSimultanea = value; }

    // The SELECT being built; empty between prints.
    const QString& TempSQL() const { return FTempSQL; }

private:
    void imprimeDestino(const TLayoutEtq& destino, ProgressGauge* pGauge, ProgressCaption* pLbltiquetas,
                        const QString& pCodigoBarras, int copias, const QString& sqlDados, bool modelo,
                        const QString& banda, double empresa);
    // CRACHA (trimmed), DATA_ABATE, EMPRESA and, when the statement has it, BANDA.
    void bindParametros(const QString& pCodigoBarras, const QString& banda, double empresa);

    db::Connection& connection_;
    const PrinterPortMap& ports_;
    Pause pause_;

    qint32 FIDLayout = 0;
    QDate FDataAbate;
    qint32 FQtdeEtiqueta = 1;
    TALayoutEtq FConfig;
    bool FExecLayoutImpressaoDataUtilizacao = false;
    bool FExecRegistraImpressao = false;
    QString FTempSQL;
    bool FImpressaoSimultanea = false;
    db::SqlStatement q_SQL;
    db::SqlStatement q_campos;
    // The columns of each data statement already run: they depend on its text only, so later prints run it
    // once, for the rows.
    std::map<QString, std::vector<db::Column>> colunasPorFonte_;
};

} // namespace mirvo::labels
