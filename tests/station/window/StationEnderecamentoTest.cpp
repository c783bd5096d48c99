// The chamber panel read again at the operator's moments: the address chooser closing, and leaving the
// address or the age field while the address list is open. Another station stores carcasses meanwhile.
#include "StationFixture.h"

#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using mirvo::test::el;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

class StationEnderecamento : public testing::Test
{
protected:
    StationEnderecamento()
    {
        f.clock = QDateTime(QDate(2025, 12, 5), QTime(10, 30));
        f.options.confirmGender = true;
        f.options.askLoginForManualEntry = false;
    }
    // The window with the address chooser opened by F11.
    mirvo::station::TF_ClassificacaoFinal& abre()
    {
        f.build();
        auto& w = f.open();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F11);
        EXPECT_TRUE(escolha()->isVisible());
        EXPECT_TRUE(w.nucleo().dados.cds_Endereco.isActive());
        return w;
    }
    mirvo::ui::TDBLookupComboBox* escolha()
    {
        return el<mirvo::ui::TDBLookupComboBox>(f.window(), "DBLookupComboBox5");
    }
    QString enderecado() { return el<QLineEdit>(f.window(), "DBEditEnderecado")->text(); }
    QString restante() { return el<QLineEdit>(f.window(), "DBEditRestante")->text(); }
    // Another station stores both halves of one more carcass in the chosen address: one carcass more.
    void outraEstacaoGuarda()
    {
        if (endereco.isNull())
            endereco =
                f.window().nucleo().dados.cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
        f.run(QStringLiteral(
                  "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO = %1, "
                  "ID_ENDERECO_ALMOXARIFADO_B = %1 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = %2")
                  .arg(endereco.toString())
                  .arg(30 + ++guardadas));
    }
    // The panel as the operator reads it: stored and remaining carcasses.
    QStringList painel() { return {enderecado(), restante()}; }
    QStringList painelMais(const QStringList& antes, int carcacas)
    {
        return {QString::number(antes[0].toInt() + carcacas), QString::number(antes[1].toInt() - carcacas)};
    }

    StationFixture f{TestEngine::SQLite};
    int guardadas = 0;
    QVariant endereco; // the address chosen when the window opened
};

TEST_F(StationEnderecamento, LeavingTheAddressOrTheAgeFieldShowsTheNewCounts)
{
    auto& w = abre();
    const QStringList antes = painel();
    ASSERT_FALSE(antes[0].isEmpty());
    auto* cracha = el<QLineEdit>(w, "EditCracha");
    int carcacas = 0;
    for (const char* campo : {"DBEditEnderecamento", "edtIdade"}) {
        SCOPED_TRACE(campo);
        el<QWidget>(w, campo)->setFocus();
        ASSERT_TRUE(el<QWidget>(w, campo)->hasFocus());
        outraEstacaoGuarda();
        ++carcacas;
        EXPECT_EQ(painel(), painelMais(antes, carcacas - 1)) << "nothing read before the field is left";
        cracha->setFocus();
        EXPECT_EQ(painel(), painelMais(antes, carcacas));
    }

    // The address list closed: leaving a field reads nothing.
    w.nucleo().dados.cds_Endereco.close();
    el<QWidget>(w, "edtIdade")->setFocus();
    outraEstacaoGuarda();
    cracha->setFocus();
    EXPECT_EQ(painel(), painelMais(antes, carcacas));
    EXPECT_TRUE(f.operador().shown().empty()) << f.operador().texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(StationEnderecamento, ClosingTheAddressChooserShowsTheNewCountsAndMayGoToTheBadge)
{
    auto& w = abre();
    const QStringList antes = painel();
    auto* cracha = el<QLineEdit>(w, "EditCracha");
    auto* manual = el<QCheckBox>(w, "CheckBoxManual");
    ASSERT_TRUE(el<QCheckBox>(w, "CheckBoxEtiqueta")->isChecked());
    ASSERT_FALSE(manual->isChecked());

    // Automatic printing alone: the chooser keeps the focus.
    outraEstacaoGuarda();
    escolha()->setFocus();
    escolha()->showPopup();
    ASSERT_TRUE(escolha()->view()->isVisible());
    QTest::keyClick(escolha()->view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return painel() == painelMais(antes, 1); }, 2000))
        << painel().join(u' ').toStdString();
    // The closed pop-up leaves no window active on this platform: the window's focus widget tells.
    EXPECT_EQ(w.focusWidget(), escolha());

    // Manual entry on as well: the badge field takes the focus.
    manual->click();
    ASSERT_TRUE(manual->isChecked());
    outraEstacaoGuarda();
    escolha()->setFocus();
    escolha()->showPopup();
    QTest::keyClick(escolha()->view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return painel() == painelMais(antes, 2); }, 2000))
        << painel().join(u' ').toStdString();
    EXPECT_EQ(w.focusWidget(), cracha);
    EXPECT_TRUE(f.operador().shown().empty()) << f.operador().texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
