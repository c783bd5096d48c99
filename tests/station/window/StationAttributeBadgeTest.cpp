// A six-character attribute badge read by the reader: the display shows the chosen value because the
// chooser's list stands on it, the row the save reads.
#include "StationFixture.h"

#include "host/ComDataPacket.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QTest>
#include <gtest/gtest.h>

using mirvo::test::el;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

class StationAttributeBadge : public testing::Test
{
protected:
    StationAttributeBadge()
    {
        f.clock = QDateTime(QDate(2025, 12, 5), QTime(10, 30));
        f.options.identificationMethod = QStringLiteral("C");
        f.build();
        auto& w = f.open();
        w.GravaClassificacao = [] {};
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        // Away from the badge field, as after the carcass badge.
        el<QWidget>(w, "DBEditTipificacao")->setFocus();
    }
    void le(const char* cracha)
    {
        Q_EMIT el<mirvo::host::TComDataPacket>(f.window(), "DataPacketLeitor")->packet(QLatin1String(cracha));
    }
    QString destino(int id)
    {
        return f
            .scalar(QStringLiteral(
                        "SELECT DESCRICAO FROM MIRVO_PEC.TIPIFICACAO_GADO WHERE ID_TIPIFICACAO_GADO = %1")
                        .arg(id))
            .toString();
    }

    StationFixture f{TestEngine::SQLite};
};

TEST_F(StationAttributeBadge, ADestinationBadgeShowsTheChosenRowOfTheChooser)
{
    auto& w = f.window();
    auto* chooser = el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox2");
    auto* display = el<mirvo::ui::TDBEdit>(w, "DBEditTipificacao");
    for (const int id : {3, 5}) {
        SCOPED_TRACE(id);
        f.operador().clear();
        le(id == 3 ? "200003" : "200005");
        EXPECT_TRUE(f.operador().shown().empty()) << f.operador().texts().join(u'|').toStdString();
        EXPECT_EQ(display->text(), destino(id));
        EXPECT_EQ(chooser->KeyValue().toInt(), id);
        EXPECT_EQ(chooser->currentText(), destino(id));
    }

    // A destination the chooser does not offer leaves the last choice on screen and in the list.
    f.operador().clear();
    le("200006");
    ASSERT_EQ(f.operador().shown().size(), 1u);
    EXPECT_EQ(f.operador().shown()[0].text,
              QStringLiteral("Atenção! Destino \"CONDENADO\" não disponível para esta carcaça."));
    EXPECT_EQ(display->text(), destino(5));
    EXPECT_EQ(chooser->KeyValue().toInt(), 5);
}

} // namespace
