// The station started the way the module starts it on a plant's PostgreSQL server: logged in as the login
// role made for the stations, with only the station's rights.
#include "StationFixture.h"

#include "database/DemoPlant.h"
#include "database/Errors.h"
#include "database/StationGrants.h"
#include "host/GlobalLibrary.h"
#include "labels/ImprimeEtqClass.h"
#include "support/QtPrinters.h"
#include "support/ScratchRole.h"
#include "ui/DBEdit.h"

#include <QCoreApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using mirvo::test::ScratchRole;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;
using testing::HasSubstr;

namespace {

const QString kPassword = QStringLiteral("senha da estação 42");

TEST(StationGrantedRolePostgreSQL, StartsOnThePlantUnderTheStationsRole)
{
    MIRVO_REQUIRE_ENGINE(TestEngine::PostgreSQL);
    const ScratchRole role(QStringLiteral("estacao"));
    StationFixture f(TestEngine::PostgreSQL);
    f.build();
    mirvo::db::grants::grantStation(f.connection(), role.name(), kPassword);

    mirvo::host::TGlobal_Library library;
    library.open({f.connection().settings().serverName, role.name(), kPassword, QStringLiteral("1")});
    mirvo::db::Connection& station = library.DBXConnection();
    station.setFixedClock(f.clock);
    EXPECT_EQ(station.session().user, role.name());

    mirvo::station::TF_ClassificacaoFinal window(station);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.operador().shown().empty()) << f.operador().texts().join(QLatin1Char('|')).toStdString();
    // What the start-up read under the role: the last classified badge, the address list and chamber panel,
    // the label engine's layout.
    const QString lastBadge =
        f.scalar(QStringLiteral("SELECT CRACHA FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND "
                                "CLASSIFICADO = 1 AND SEQUENCIA_ABATE = (SELECT MAX(SEQUENCIA_ABATE) FROM "
                                "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND CLASSIFICADO = 1)"))
            .toString()
            .section(QLatin1Char('/'), 0, 0);
    ASSERT_FALSE(lastBadge.isEmpty());
    EXPECT_EQ(window.nucleo().estado.vCracha, lastBadge);
    EXPECT_TRUE(window.nucleo().dados.Q_TestaMetodo.isActive());
    EXPECT_TRUE(window.nucleo().dados.CDS_Camara.isActive());
    EXPECT_FALSE(mirvo::test::el<QLineEdit>(window, "DBEditEnderecamento")->text().isEmpty());
    ASSERT_NE(window.impressaoEtiquetas(), nullptr);
    EXPECT_EQ(window.impressaoEtiquetas()->IDLayout(), mirvo::db::demo::kExportLayout);
    window.close();

    // The same connection cannot remove a slaughter record or change a master table.
    for (const QString& sql :
         {QStringLiteral("DELETE FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1"),
          QStringLiteral("UPDATE MIRVO_PEC.ESPECIE_GADO SET DESCRICAO = 'X'")}) {
        SCOPED_TRACE(sql.toStdString());
        try {
            station.execute(sql);
            ADD_FAILURE() << "allowed";
        } catch (const mirvo::db::DatabaseError& e) {
            EXPECT_THAT(e.message().toStdString(), HasSubstr("permission denied"));
        }
    }
    EXPECT_GT(
        f.scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1"))
            .toInt(),
        0);
}

} // namespace
