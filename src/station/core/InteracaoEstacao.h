#pragma once

#include <QSerialPort>
#include <QString>
#include <deque>
#include <optional>

namespace mirvo::station {

// The reader's port settings as the operator edits them.
struct ConfiguracaoPortaLeitor
{
    QString porta;
    qint32 velocidade = 9600;
    QSerialPort::DataBits bitsDados = QSerialPort::Data8;
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    QSerialPort::StopBits bitsParada = QSerialPort::OneStop;
    QSerialPort::FlowControl fluxo = QSerialPort::NoFlowControl;
};

// The station's own questions to the operator, beside the module's messages (host::OperatorInteraction):
// the login for manual entry, a typed answer, the reader's port settings. The window shows real dialogs;
// tests answer from a script.
class InteracaoEstacao
{
public:
    virtual ~InteracaoEstacao() = default;

    // The login dialog: the user name of a successful login; nothing when cancelled or refused.
    virtual std::optional<QString> login() = 0;
    // A text typed under a title and a prompt; nothing when cancelled.
    virtual std::optional<QString> perguntaTexto(const QString& titulo, const QString& rotulo,
                                                 const QString& padrao) = 0;
    // The port settings dialog over the current settings; false when cancelled.
    virtual bool configuraPorta(ConfiguracaoPortaLeitor& configuracao) = 0;
};

// Answers from a script and records the questions; a question without an answer counts as cancelled.
class InteracaoEstacaoRoteirizada final : public InteracaoEstacao
{
public:
    std::optional<QString> login() override;
    std::optional<QString> perguntaTexto(const QString& titulo, const QString& rotulo,
                                         const QString& padrao) override;
    bool configuraPorta(ConfiguracaoPortaLeitor& configuracao) override;

    std::deque<std::optional<QString>> logins;
    std::deque<std::optional<QString>> respostas;
    std::deque<std::optional<ConfiguracaoPortaLeitor>> portas;

    // What was asked, in order: "login", "texto:<title>|<prompt>", "porta:<port>".
    QStringList perguntas;
};

} // namespace mirvo::station
