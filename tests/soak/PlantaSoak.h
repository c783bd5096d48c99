#pragma once

#include "database/Connection.h"
#include "support/ScratchDatabase.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace mirvo::soak {

inline const QString kEstacao1 = QStringLiteral("SOAK-1");
inline const QString kEstacao2 = QStringLiteral("SOAK-2");
inline const QString kBalanca = QStringLiteral("BALANCA-01"); // the demo plant's carcass scale
inline const QString kEndereco1 = QStringLiteral("101");      // C11-T01, collective
inline const QString kEndereco2 = QStringLiteral("102");      // C11-T02, same chamber

// The demo plant as the two stations find it: the whole-carcass company, serial readers, the ZPL label,
// weighing before classification with nothing weighed yet, the traceability service on the given
// loopback ports, two workstations alike but for their names; the first address holds a quarter of the
// carcasses and their chamber 85 %.
struct PlantaSoak
{
    std::unique_ptr<test::ScratchDatabase> banco;
    std::unique_ptr<db::Connection> conexao;
    QDate hoje;
    QStringList crachas; // four digits, in slaughter order
    QList<qint64> lotes; // the lot of each badge
    int posicoesEndereco1 = 0;
    int capacidadeCamara = 0;
};

PlantaSoak constroiPlantaSoak(test::TestEngine engine, int carcacas, int portaRastreabilidade,
                              int portaClassificacao);

QVariant escalar(db::Connection& conexao, const QString& sql);
void executa(db::Connection& conexao, const QString& sql);

} // namespace mirvo::soak
