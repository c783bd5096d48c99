#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace mirvo::db {
class Connection;
}

namespace mirvo::ui {

class TNumEdit;

// The station's message window: a large dark-red message, optionally a question (OK / Cancelar), a printer
// port or a number, with the error sound when it opens. Callers show the parts they need, run it modally
// and read vConfirmado, ComboBox1's text or edtSeq's value.
class TF_Mensagem7 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Mensagem7(QWidget* parent = nullptr);

    bool p_manutencao = false;
    bool p_AposPesagem = false;
    bool vConfirmado = false;

    QFrame* pnlFundo;
    QLabel* Panel1; // its text is the main message
    QLabel* lblMensagem2;
    QToolButton* PlayerErro;
    QComboBox* ComboBox1;
    TNumEdit* edtSeq;
    QFrame* pnlParametros;
    QCheckBox* chkTraserio;
    QCheckBox* chkPontaAgulha;
    QCheckBox* chkDianteiro;
    QCheckBox* chkBandaA;
    QCheckBox* chkBandaB;
    QLabel* lblMensagem;
    QFrame* pnlBottom;
    QPushButton* SpeedButton1;
    QPushButton* btnCancelar;

    // The sound file of PlayerErro (setting "MIRVO_SOM_ERRO", see defaultErrorSoundFile()).
    QString playerErroFile;
    // Plays an existing sound file; the default hands it to the desktop's command-line player.
    std::function<void(const QString& file)> playSound;
    // The system's default beep, used when the sound file does not exist.
    std::function<void()> beep;
    // The connection of the maintenance lists (CLAUSULA_IN); the module's connection when not set.
    db::Connection* connection = nullptr;

    // The error sound's file: the environment variable MIRVO_SOM_ERRO, else /usr/share/mirvo/sons/Erro.wav.
    static QString defaultErrorSoundFile();

    void FormShow();
    void SpeedButton1Click();
    void btnCancelarClick();

Q_SIGNALS:
    // The port chosen when ComboBox1 was visible, with the mode the window was opened in; the window that
    // opened the dialog (maintenance, weighing or the station) takes it.
    void portaEscolhida(const QString& porta, bool manutencao, bool aposPesagem);
    // The number of edtSeq when it was visible.
    void sequenciaInformada(double sequencia);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void errorSound();
    bool maintenanceSelectionComplete();
    void rebuildMaintenanceLists();
};

} // namespace mirvo::ui
