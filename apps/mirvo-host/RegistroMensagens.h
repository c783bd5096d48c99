#pragma once

#include <QFile>
#include <QObject>

// --registro-mensagens: every message window the module opens is written to a file, one line each, and
// closed at once as if the operator had dismissed it, so a driven station never waits for a hand.
class RegistroMensagens : public QObject
{
public:
    // False (with the reason in `erro`) when the file cannot be opened for appending.
    bool abre(const QString& caminho, QString& erro);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registraEFecha(QWidget* janela);

    QFile arquivo_;
};
