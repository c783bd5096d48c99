#pragma once

#include "database/Connection.h"
#include "support/PseudoTerminal.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace mirvo::soak {

// One classification station as its own process: mirvo-host with the module, offscreen, as workstation
// `nome`, its reader port on a pseudo-terminal this object plays, its printer port on a named pipe in its
// folder that this object drains, and every message it shows written to a file and dismissed.
class EstacaoProcesso
{
public:
    EstacaoProcesso(QString nome, QString pasta, db::ConnectionSettings conexao, qint64 empresa);
    ~EstacaoProcesso();
    EstacaoProcesso(const EstacaoProcesso&) = delete;
    EstacaoProcesso& operator=(const EstacaoProcesso&) = delete;

    // Starts the host and waits until the window is usable; throws std::runtime_error otherwise.
    void inicia();
    // Ends the host (it is killed when it does not end by itself).
    void encerra();
    bool rodando() const;

    const QString& nome() const { return nome_; }
    // Bytes as the reader would send them.
    void envia(const QByteArray& pacotes);
    // The messages shown since the last call, as the station worded them.
    QStringList mensagensNovas();
    // The badge (four digits; empty for a label without one) of every label completed since the last call.
    QStringList etiquetasNovas();
    // What the host wrote to its output and error streams so far.
    QString saida();

private:
    QString nome_;
    QString pasta_;
    db::ConnectionSettings conexao_;
    qint64 empresa_;
    std::unique_ptr<test::PseudoTerminal> leitor_;
    QProcess host_;
    QString saida_;
    int impressora_ = -1; // read end of the printer's pipe
    QByteArray rotulos_;  // printer bytes of a label not yet complete
    qint64 lidoMensagens_ = 0;
    QByteArray restoMensagens_;
};

} // namespace mirvo::soak
