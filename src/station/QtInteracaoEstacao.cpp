/*
 * Answers the station core's questions with modal dialogs over the station window: the password
 * dialog for login, an input box for free text, and the reader port dialog. Each call reports a
 * cancel as an empty result or false.
 */
#include "station/QtInteracaoEstacao.h"

#include "station/ConfiguracaoPortaDialog.h"
#include "ui/VerificaSenha.h"

#include <QInputDialog>
#include <QLineEdit>

namespace mirvo::station {

std::optional<QString> QtInteracaoEstacao::login()
{
    ui::TF_VerificaSenha dialogo(janela_, &conexao_);
    dialogo.exec();
    // Login counts only when the dialog reports that it connected; the exec result itself is
    // ignored.
    if (!dialogo.Conectou)
        return std::nullopt;
    return dialogo.Usuario->text().trimmed();
}

std::optional<QString> QtInteracaoEstacao::perguntaTexto(const QString& titulo, const QString& rotulo,
                                                         const QString& padrao)
{
    bool ok = false;
    const QString texto = QInputDialog::getText(janela_, titulo, rotulo, QLineEdit::Normal, padrao, &ok);
    if (!ok)
        return std::nullopt;
    return texto;
}

bool QtInteracaoEstacao::configuraPorta(ConfiguracaoPortaLeitor& configuracao)
{
    ConfiguracaoPortaDialog dialogo(configuracao, janela_);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // The caller's settings are replaced only on OK; a cancel leaves them as they were.
    configuracao = dialogo.configuracao();
    return true;
}

} // namespace mirvo::station
