#pragma once

#include "ui/GlobalForm7.h"

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace mirvo::db {
class Connection;
}

namespace mirvo::ui {

// The login dialog: a database user and password, checked by logging in to the module's database with
// them on a connection of the dialog's own. Callers show it modally, then read Conectou and Usuario.
class TF_VerificaSenha : public TCF_Global_Form7
{
    Q_OBJECT

public:
    // `moduleConnection` names the database to log in to; the module's connection when null.
    explicit TF_VerificaSenha(QWidget* parent = nullptr, db::Connection* moduleConnection = nullptr);
    ~TF_VerificaSenha() override;

    bool Conectou = false;

    QLabel* Image;
    QLabel* Label1;
    QLabel* lblUsuario;
    QLineEdit* Usuario;
    QLabel* lblSenha;
    QLineEdit* Senha;
    QToolButton* B_Ok;
    QToolButton* B_Cancelar;

    void FormShow();
    void UsuarioExit();
    // Enter and Escape; true when the key was taken.
    bool FormKeyDown(int key);
    void B_OkClick(QObject* sender);
    void B_CancelarClick();

    // The login of the last successful check, open until the dialog goes.
    db::Connection* DBXConnection() const { return connection_.get(); }

    // Enter is handled by FormKeyDown, not by moving through the fields.
    void FormKeyPress(QWidget* sender, QChar& key) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    db::Connection& moduleConnection() const;

    db::Connection* moduleConnection_;
    std::unique_ptr<db::Connection> connection_;
};

} // namespace mirvo::ui
