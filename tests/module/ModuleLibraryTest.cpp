// The host's view of the module: the library loaded with QLibrary, exports resolved by name and called
// in the host's order, errors read through LastErrorText.
#include "ModuleLibrary.h"
#include "RealOperator.h"

#include "host/HostEncoding.h"
#include "host/SharedRoutines.h"

#include "host/HostTestSupport.h"
#include "support/QtPrinters.h"

#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using mirvo::test::EnvironmentGuard;
using mirvo::test::MigratedDatabase;
using mirvo::test::RealOperator;
using mirvo::test::SeenWindow;
using mirvo::test::TestEngine;

namespace {

const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// Returns the first top-level widget with this object name, or nullptr; the tests use nullptr to
// tell a destroyed window from one that is only hidden.
QWidget* topLevel(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName)
            return w;
    return nullptr;
}

// Runs once per engine; the database and the library sit in optionals so each is built inside the
// test's run, the library only when a test calls load.
class ModuleLibraryTest : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        // A fresh migrated database for every test.
        database_.emplace(GetParam());
    }

    void TearDown() override
    {
        // A test that already called libExit and unload leaves nothing to do here; otherwise, for
        // example after a failed assertion, libExit runs before unload, the same order the tests
        // use.
        if (module_ && module_->isLoaded()) {
            EXPECT_EQ(module_->libExit(), QString());
            module_->unload();
        }
    }

    void load()
    {
        // emplace replaces any earlier ModuleLibrary, so a test may load again after unloading, as
        // the clock loop and ReloadingStartsAfresh do.
        module_.emplace(QStringLiteral(MIRVO_MODULE_FILE));
        ASSERT_TRUE(module_->load()) << module_->errorString().toStdString();
    }

    // The connection text as the suite's host writes it: ANSI code page, CR LF, any letter case.
    QByteArray connectionText(const QString& company, const QString& password) const
    {
        const mirvo::db::ConnectionSettings s = database_->settings();
        // Keys in mixed letter case exercise the module's case-insensitive parsing. For company
        // "7" the text ends with DEFAULT COMPANY=7 and CR LF.
        QString text = QStringLiteral("server name=%1\r\nUser Name=%2\r\nPASSWORD=%3\r\n")
                           .arg(s.serverName, s.userName, password);
        // A null company writes no company line at all; an empty but non-null one writes the key
        // with no value.
        if (!company.isNull())
            text += QStringLiteral("DEFAULT COMPANY=") + company + QStringLiteral("\r\n");
        return mirvo::host::toHostAnsi(text);
    }
    QByteArray connectionText(const QString& company = QString()) const
    {
        // The default is a null QString, so connectionText() writes no company line.
        return connectionText(company, database_->settings().password);
    }

    // Opens the station modally and returns the windows the operator saw.
    std::vector<SeenWindow> openModal()
    {
        // Must exist before the modal call: its timer fires inside the modal loop and closes each
        // window, without which the call would not return.
        RealOperator operador;
        // true opens modally and blocks until the station closes; an empty string means no error.
        EXPECT_EQ(module_->exFClassificacaoFinal(true), QString());
        return operador.seen();
    }

    // The station among the windows seen (on a database without a plant its start-up messages come first).
    static const SeenWindow* station(const std::vector<SeenWindow>& seen)
    {
        for (const SeenWindow& s : seen)
            if (s.objectName == QLatin1String("F_ClassificacaoFinal"))
                return &s;
        return nullptr;
    }

    // Opens the station modally and returns its "Empresa: " label; the placeholder texts make a
    // failed EXPECT_EQ show which step was missing instead of dereferencing a null window.
    QString stationCompanyLabel()
    {
        const std::vector<SeenWindow> seen = openModal();
        const SeenWindow* window = station(seen);
        if (!window)
            return QStringLiteral("<no station window>");
        for (const QString& label : window->labels)
            if (label.startsWith(QLatin1String("Empresa: ")))
                return label;
        return QStringLiteral("<no company label>");
    }

    std::optional<MigratedDatabase> database_;
    std::optional<ModuleLibrary> module_;
};

TEST_P(ModuleLibraryTest, LoadingCreatesTheGlobalObjectsAndTheModulesFormats)
{
    // Taken before load so the test can check that libExit puts the default locale back.
    const QLocale before;
    load();
    ASSERT_NE(topLevel(QStringLiteral("F_PesquisaGlobal7")), nullptr);
    ASSERT_NE(topLevel(QStringLiteral("F_PesquisaGlobal7Report")), nullptr);
    EXPECT_FALSE(topLevel(QStringLiteral("F_PesquisaGlobal7"))->isVisible());
    // While loaded, the module's default locale writes short dates day first and uses a decimal
    // comma.
    EXPECT_EQ(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(QLocale().toString(2.5), QStringLiteral("2,5"));

    // libExit destroys both global windows and restores the locale, checked below.
    EXPECT_EQ(module_->libExit(), QString());
    EXPECT_EQ(topLevel(QStringLiteral("F_PesquisaGlobal7")), nullptr);
    EXPECT_EQ(topLevel(QStringLiteral("F_PesquisaGlobal7Report")), nullptr);
    EXPECT_EQ(QLocale(), before);
    module_->unload();
}

TEST_P(ModuleLibraryTest, ConnectsAndOpensTheStationModally)
{
    load();
    ASSERT_EQ(module_->dbSyncXE(connectionText(QStringLiteral("7"))), QString());
    const std::vector<SeenWindow> seen = openModal();
    // A database without the suite's configuration: the station says so in its message window first.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].objectName, QStringLiteral("F_Mensagem7"));
    EXPECT_TRUE(seen[0].labels.contains(QStringLiteral(
        "Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas configurações globais do sistema")))
        << seen[0].labels.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seen[1].objectName, QStringLiteral("F_ClassificacaoFinal"));
    EXPECT_EQ(seen[1].title, QStringLiteral("Classificação Final"));
    EXPECT_TRUE(seen[1].labels.contains(QStringLiteral("Empresa: 7")))
        << seen[1].labels.join(QLatin1Char('|')).toStdString();
    // The station shows the workstation name as the host reports it.
    EXPECT_TRUE(seen[1].labels.contains(QStringLiteral("Estação: ") + mirvo::host::NomeEstacao()));
    // Destroyed before the call returned.
    EXPECT_EQ(topLevel(QStringLiteral("F_ClassificacaoFinal")), nullptr);
}

TEST_P(ModuleLibraryTest, WithoutDefaultCompanyTheSessionCompanyIsZero)
{
    load();
    ASSERT_EQ(module_->dbSyncXE(connectionText()), QString());
    EXPECT_EQ(stationCompanyLabel(), QStringLiteral("Empresa: 0"));
}

// setEmpresa holds until the next dbSyncXE, which sets the session company from DEFAULT COMPANY
// again.
TEST_P(ModuleLibraryTest, SetEmpresaLastsUntilTheNextConnect)
{
    load();
    ASSERT_EQ(module_->dbSyncXE(connectionText(QStringLiteral("3"))), QString());
    ASSERT_EQ(module_->setEmpresa(8), QString());
    EXPECT_EQ(stationCompanyLabel(), QStringLiteral("Empresa: 8"));
    ASSERT_EQ(module_->dbSyncXE(connectionText(QStringLiteral("3"))), QString());
    EXPECT_EQ(stationCompanyLabel(), QStringLiteral("Empresa: 3"));
}

TEST_P(ModuleLibraryTest, ModalOpenWarnsWhenTheServerClockIsFarOff)
{
    // An offset ahead and one behind by 18000 both warn; each pass loads, connects and unloads on
    // its own, with the environment guard scoped to that pass.
    for (const char* offset : {"+18000", "-18000"}) {
        SCOPED_TRACE(offset);
        EnvironmentGuard clock("MIRVO_DB_CLOCK", QString::fromLatin1(offset));
        load();
        ASSERT_EQ(module_->dbSyncXE(connectionText(QStringLiteral("1"))), QString());
        const std::vector<SeenWindow> seen = openModal();
        // Only the warning appears; the station is never shown, and its window does not stay
        // behind.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, kClockWarning);
        EXPECT_EQ(seen[0].buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(topLevel(QStringLiteral("F_ClassificacaoFinal")), nullptr);
        EXPECT_EQ(module_->libExit(), QString());
        module_->unload();
    }
}

TEST_P(ModuleLibraryTest, ModelessOpenReturnsAtOnceWithoutAClockCheck)
{
    // In the modal tests this offset, larger than 18000, would bring up the warning.
    EnvironmentGuard clock("MIRVO_DB_CLOCK", QStringLiteral("+86400"));
    load();
    ASSERT_EQ(module_->dbSyncXE(connectionText(QStringLiteral("2"))), QString());
    RealOperator operador;
    ASSERT_EQ(module_->exFClassificacaoFinal(false), QString());
    // A QPointer turns null when the widget is deleted, so the test can tell closing from
    // destruction.
    QPointer<QWidget> station = topLevel(QStringLiteral("F_ClassificacaoFinal"));
    ASSERT_FALSE(station.isNull());
    EXPECT_TRUE(station->isVisible());
    EXPECT_FALSE(station->isModal());
    // Leaves the operator's 10 ms timer a few ticks to record any window that comes up.
    QTest::qWait(50);
    for (const SeenWindow& s : operador.seen())
        EXPECT_NE(s.text, kClockWarning); // no clock check
    station->close();
    // Closing only hides the modeless station; it is deleted by libExit, checked below.
    EXPECT_FALSE(station.isNull()); // closing hides it
    EXPECT_EQ(module_->libExit(), QString());
    EXPECT_TRUE(station.isNull());
    module_->unload();
}

TEST_P(ModuleLibraryTest, BadConnectionTextsReachTheHostAndASecondDBSyncXEWorks)
{
    load();
    const QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nao-existe.db"));
    struct Case
    {
        const char* name;
        QByteArray text;
        QString error;
    };
    // Each case pairs a bad text with its exact error; a null error only requires some error, as
    // for a blank before the equals sign.
    std::vector<Case> cases{
        {"missing database", mirvo::host::toHostAnsi(QStringLiteral("SERVER NAME=sqlite:") + missing),
         QStringLiteral("Banco de dados não encontrado: ") + missing},
        {"unknown engine", QByteArray("SERVER NAME=servidor-da-planta\r\nUSER NAME=x\r\n"),
         QStringLiteral(
             "O driver Oracle do Qt (QOCI) não está instalado nesta estação. Informe em \"SERVER NAME\" "
             "um banco sqlite:CAMINHO ou postgresql://USUARIO@SERVIDOR:PORTA/BANCO, ou instale o driver.")},
        {"key with a blank before the equals sign", QByteArray("SERVER NAME =sqlite:/tmp/x.db"), QString()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = module_->dbSyncXE(c.text);
        if (c.error.isNull()) {
            EXPECT_FALSE(error.isEmpty());
        } else {
            EXPECT_EQ(error, c.error);
        }
        // After each failure a good text must connect and open the station with company 5, so a
        // failed dbSyncXE leaves nothing that breaks the next.
        EXPECT_EQ(module_->dbSyncXE(connectionText(QStringLiteral("5"))), QString());
        EXPECT_EQ(stationCompanyLabel(), QStringLiteral("Empresa: 5"));
    }
}

TEST_P(ModuleLibraryTest, AWrongPasswordReachesTheHost)
{
    // Only PostgreSQL checks a password.
    if (GetParam() != TestEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite has no login";
    load();
    const QString error =
        module_->dbSyncXE(connectionText(QStringLiteral("1"), QStringLiteral("senha-errada")));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível conectar ao PostgreSQL em ")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("password authentication failed"))) << error.toStdString();
    // The error must not echo the password that was given.
    EXPECT_FALSE(error.contains(QStringLiteral("senha-errada")));
    // The same module then connects with the right password.
    EXPECT_EQ(module_->dbSyncXE(connectionText(QStringLiteral("1"))), QString());
}

TEST_P(ModuleLibraryTest, CallsBeforeConnectingReportAnErrorInsteadOfThrowing)
{
    load();
    // Before any dbSyncXE, both calls return an error text, and no station window is left behind.
    EXPECT_FALSE(module_->setEmpresa(1).isEmpty());
    EXPECT_FALSE(module_->exFClassificacaoFinal(true).isEmpty());
    EXPECT_EQ(topLevel(QStringLiteral("F_ClassificacaoFinal")), nullptr);
}

TEST_P(ModuleLibraryTest, ReloadingStartsAfresh)
{
    load();
    ASSERT_EQ(module_->dbSyncXE(connectionText(QStringLiteral("4"))), QString());
    ASSERT_EQ(module_->setEmpresa(9), QString());
    EXPECT_EQ(module_->libExit(), QString());
    module_->unload();

    load();
    // Company 0 shows that neither the 4 from the earlier connect nor the 9 from setEmpresa
    // survived the unload.
    ASSERT_EQ(module_->dbSyncXE(connectionText()), QString());
    EXPECT_EQ(stationCompanyLabel(), QStringLiteral("Empresa: 0"));
}

MIRVO_INSTANTIATE_FOR_ENGINES(ModuleLibraryTest);

} // namespace
