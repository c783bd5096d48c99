/*
 * Tests the login dialog TF_VerificaSenha against a scratch database per engine that holds one
 * login whose password is kPassword. The dialog gets the module's connection. Showing it fills in
 * the session user; OK tries the typed user and password, setting Conectou and exposing
 * DBXConnection on success and showing kWrong on failure. Messages go to a
 * ScriptedOperatorInteraction installed for each test, so the tests read what would have been
 * shown.
 */
#include "ui/VerificaSenha.h"

#include "database/DatabaseLogin.h"
#include "database/Errors.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"

#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using mirvo::host::ScopedOperatorInteraction;
using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;
using mirvo::ui::TF_VerificaSenha;

namespace {

const QString kWrong = QStringLiteral("Senha e usuário não combinam !");
const QString kPassword = QStringLiteral("pasto-verde-7");

// A database with one login whose password is kPassword: a row of the users table on SQLite, a role of
// the server (dropped afterwards) on PostgreSQL.
class TF_VerificaSenhaLogin : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        // module_ is the suite's own connection, used to set up the login and handed to every
        // dialog.
        module_ = database_->connect();
        if (GetParam() == TestEngine::SQLite) {
            user_ = QStringLiteral("OPERADOR");
            mirvo::db::setDatabaseUser(*module_, user_, kPassword);
        } else {
            // Adding the process id keeps concurrent runs from sharing a role, and the drop clears
            // one left behind by an earlier run.
            user_ = QStringLiteral("MIRVO_LOGIN_%1").arg(QCoreApplication::applicationPid());
            module_->execute(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(user_));
            module_->execute(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(user_, kPassword));
            // Set only after the role exists, so TearDown drops only what SetUp created.
            roleCreated_ = true;
            // What the suite's installation grants every station user.
            module_->execute(QStringLiteral("GRANT USAGE ON SCHEMA mirvo_compat TO \"%1\"").arg(user_));
        }
        // Installed last, so setting up the login shows no messages through it.
        installed_ = std::make_unique<ScopedOperatorInteraction>(scripted_);
    }

    void TearDown() override
    {
        // The interaction is uninstalled first, then the role's grant is revoked and the role
        // dropped through the still-open module_.
        installed_.reset();
        if (roleCreated_) {
            module_->execute(QStringLiteral("REVOKE USAGE ON SCHEMA mirvo_compat FROM \"%1\"").arg(user_));
            module_->execute(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(user_));
        }
    }

    // A dialog shown and active, the user box filled in.
    std::unique_ptr<TF_VerificaSenha> shownDialog()
    {
        auto dialog = std::make_unique<TF_VerificaSenha>(nullptr, module_.get());
        dialog->show();
        // The dialog must be the active window for focus changes and key clicks to reach its
        // boxes. EXPECT is used because an ASSERT cannot return the dialog.
        QApplication::setActiveWindow(dialog.get());
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        dialog->Usuario->setText(user_);
        return dialog;
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<mirvo::db::Connection> module_;
    QString user_;
    bool roleCreated_ = false;
    ScriptedOperatorInteraction scripted_;
    std::unique_ptr<ScopedOperatorInteraction> installed_;
};

TEST_P(TF_VerificaSenhaLogin, ShowTakesTheSessionUserAndStartsNotConnected)
{
    TF_VerificaSenha dialog(nullptr, module_.get());
    // Set beforehand to show that show resets it to false.
    dialog.Conectou = true;
    dialog.show();
    EXPECT_EQ(dialog.Usuario->text(), mirvo::host::RetornaUsuario(*module_));
    EXPECT_FALSE(dialog.Usuario->text().isEmpty());
    EXPECT_FALSE(dialog.Conectou);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Login"));
    EXPECT_EQ(dialog.B_Ok->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.B_Cancelar->text(), QStringLiteral("&Cancela"));
    EXPECT_EQ(dialog.Senha->echoMode(), QLineEdit::Password);
    dialog.Senha->setText(QStringLiteral("abc"));
    // Each typed character is masked, so three characters show as three asterisks.
    EXPECT_EQ(dialog.Senha->displayText(), QStringLiteral("***"));
}

TEST_P(TF_VerificaSenhaLogin, OpensCentredOnItsOwnerAndADatabaseErrorAtShowIsShown)
{
    QWidget owner;
    owner.setGeometry(40, 60, 900, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    {
        TF_VerificaSenha dialog(&owner, module_.get());
        dialog.show();
        // The frame centres may differ by at most 2 pixels in total.
        EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    }

    // The show step reads the session's user: a connection that is gone must not end the program.
    module_->close();
    // The expected text is what RetornaUsuario throws on the closed connection.
    QString expected;
    try {
        mirvo::host::RetornaUsuario(*module_);
    } catch (const mirvo::Error& e) {
        expected = e.message();
    }
    ASSERT_FALSE(expected.isEmpty());
    TF_VerificaSenha dialog(&owner, module_.get());
    // show reports that error through the operator interaction and still shows the dialog, leaving
    // the user box empty.
    dialog.show();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(scripted_.shown().size(), 1u);
    EXPECT_EQ(scripted_.shown()[0].text, expected);
    EXPECT_TRUE(dialog.Usuario->text().isEmpty());
    // Reopened so that TearDown can run its statements.
    module_->open(mirvo::db::OpenMode::ExistingDatabase);
}

TEST_P(TF_VerificaSenhaLogin, TheRightPasswordLogsInAsTheTypedUser)
{
    auto dialog = shownDialog();
    dialog->Senha->setText(kPassword);
    dialog->B_Ok->click();
    EXPECT_TRUE(dialog->Conectou);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_NE(dialog->DBXConnection(), nullptr);
    EXPECT_TRUE(dialog->DBXConnection()->isOpen());
    // The new connection is logged in as the typed user, not as the module's user.
    EXPECT_EQ(mirvo::host::RetornaUsuario(*dialog->DBXConnection()), user_);
    EXPECT_TRUE(scripted_.shown().empty());
}

TEST_P(TF_VerificaSenhaLogin, EveryFailureSaysTheSameAndKeepsTheDialogOpen)
{
    struct Case
    {
        const char* name;
        QString user;
        QString password;
    };
    const Case cases[] = {
        {"wrong password", user_, QStringLiteral("pasto-seco")},
        {"unknown user", QStringLiteral("NINGUEM_%1").arg(QCoreApplication::applicationPid()), kPassword},
        {"empty password", user_, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so each case expects exactly one message.
        scripted_.clear();
        auto dialog = shownDialog();
        dialog->Usuario->setText(c.user);
        dialog->Senha->setText(c.password);
        dialog->B_Ok->click();
        EXPECT_FALSE(dialog->Conectou);
        EXPECT_TRUE(dialog->isVisible());
        // A failed login exposes no connection.
        EXPECT_EQ(dialog->DBXConnection(), nullptr);
        EXPECT_EQ(scripted_.texts(), QStringList{kWrong});
        EXPECT_EQ(scripted_.shown().at(0).kind, mirvo::host::MessageKind::Error);
        // After a failure, focus returns to the password box for a new try.
        EXPECT_TRUE(dialog->Senha->hasFocus());
    }
}

TEST_P(TF_VerificaSenhaLogin, APasswordTypedInCapitalsIsCheckedInLowerCase)
{
    auto dialog = shownDialog();
    dialog->Senha->setFocus();
    QTest::keyClicks(dialog->Senha, kPassword.toUpper());
    // Each keystroke is lower-cased, so the capitals typed end up as the original password.
    EXPECT_EQ(dialog->Senha->text(), kPassword);
    dialog->B_Ok->click();
    EXPECT_TRUE(dialog->Conectou);
}

TEST_P(TF_VerificaSenhaLogin, TheUserIsUpperCasedWhileTypedAndOnLeavingTheBox)
{
    auto dialog = shownDialog();
    dialog->Usuario->clear();
    dialog->Usuario->setFocus();
    QTest::keyClicks(dialog->Usuario, QStringLiteral("operador"));
    // Typed keys are upper-cased as they arrive.
    EXPECT_EQ(dialog->Usuario->text(), QStringLiteral("OPERADOR"));
    // setText bypasses typing, so this text is upper-cased only when focus leaves the box.
    dialog->Usuario->setText(QStringLiteral("supervisor"));
    dialog->Senha->setFocus();
    EXPECT_EQ(dialog->Usuario->text(), QStringLiteral("SUPERVISOR"));
}

TEST_P(TF_VerificaSenhaLogin, EnterMovesToThePasswordThenChecksAtOnce)
{
    auto dialog = shownDialog();
    dialog->Usuario->setFocus();
    QTest::keyClick(dialog->Usuario, Qt::Key_Return);
    // With the password empty, Enter in the user box only moves focus and checks nothing.
    EXPECT_TRUE(dialog->Senha->hasFocus());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(scripted_.shown().empty());

    // Both filled: Enter in the user box checks without moving on first.
    dialog->Senha->setText(QStringLiteral("pasto-seco"));
    dialog->Usuario->setFocus();
    QTest::keyClick(dialog->Usuario, Qt::Key_Return);
    // With both boxes filled, Enter in the user box checks at once and shows kWrong.
    EXPECT_EQ(scripted_.texts(), QStringList{kWrong});

    dialog->Senha->setText(kPassword);
    QTest::keyClick(dialog->Senha, Qt::Key_Return);
    EXPECT_TRUE(dialog->Conectou);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_P(TF_VerificaSenhaLogin, EscapeClosesWithoutChecking)
{
    auto dialog = shownDialog();
    dialog->Senha->setText(kPassword);
    dialog->Senha->setFocus();
    QTest::keyClick(dialog->Senha, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Escape rejects the dialog without checking the password, even though the right one was
    // typed.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->Conectou);
    EXPECT_EQ(dialog->DBXConnection(), nullptr);
    EXPECT_TRUE(scripted_.shown().empty());
}

// Runs every TEST_P above once for each engine the macro provides.
MIRVO_INSTANTIATE_FOR_ENGINES(TF_VerificaSenhaLogin);

} // namespace
