#pragma once

#include "station/core/InteracaoEstacao.h"

class QWidget;

namespace mirvo::db {
class Connection;
}

namespace mirvo::station {

// The station's questions shown in real dialogs: the login dialog, an input box, the port settings dialog.
class QtInteracaoEstacao final : public InteracaoEstacao
{
public:
    QtInteracaoEstacao(db::Connection& conexao, QWidget* janela) : conexao_(conexao), janela_(janela) {}

    std::optional<QString> login() override;
    std::optional<QString> perguntaTexto(const QString& titulo, const QString& rotulo,
                                         const QString& padrao) override;
    bool configuraPorta(ConfiguracaoPortaLeitor& configuracao) override;

private:
    db::Connection& conexao_;
    QWidget* janela_;
};

} // namespace mirvo::station
