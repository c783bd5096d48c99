// The badge field and the serial reader: how the field looks and takes input for each kind of reader.
#include "station/TF_ClassificacaoFinal.h"

#include "host/ComDataPacket.h"
#include "host/ComPort.h"
#include "host/PortaLeitor.h"
#include "ui/ComLed.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mirvo::station {

namespace {

void setBadgeColours(QLineEdit* field, const QColor& base, const QColor& text)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    field->setPalette(palette);
}

void setPointSize(QWidget* widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

const QColor kCinza(0xF0, 0xF0, 0xF0);

} // namespace

void TF_ClassificacaoFinal::AtivaLeitor()
{
    if (parametroPeriferico.TipoLeitor == QStringLiteral("S"))
        host::AbrePortaLeitor(ComPortLeitor, *DataPacketLeitor, parametroPeriferico);
    AjustaCampoCracha();
}

void TF_ClassificacaoFinal::AjustaCampoCracha()
{
    CheckBoxManual->setEnabled(true);
    setPointSize(EditCracha, 35);
    setBadgeColours(EditCracha, EditCracha->palette().color(QPalette::Base), Qt::black);
    B_Porta->setEnabled(false);
    const bool manual = CheckBoxManual->isChecked();

    if (parametroPeriferico.TerminalSemPortaSerial == 1 && !manual) {
        setBadgeColours(EditCracha, kCinza, Qt::red);
        setPointSize(EditCracha, 20);
        EditCracha->setFixedHeight(62);
        EditCracha->setText(QStringLiteral("Terminal sem porta Serial. Permitido apenas Leitura Manual."));
        EditCracha->setReadOnly(false);
        return;
    }
    if (manual) {
        setBadgeColours(EditCracha, Qt::white, Qt::black);
        EditCracha->setReadOnly(false);
        EditCracha->clear();
    } else if (parametroPeriferico.TipoLeitor != QStringLiteral("S")) {
        setBadgeColours(EditCracha, kCinza, Qt::black);
        EditCracha->setReadOnly(false);
        EditCracha->clear();
        EditCracha->setFocus();
    } else {
        EditCracha->clear();
        setBadgeColours(EditCracha, kCinza, Qt::black);
        EditCracha->setReadOnly(true);
        EditCracha->setFocus();
        B_Porta->setEnabled(true);
    }
}

bool TF_ClassificacaoFinal::PermiteEscolherGenero()
{
    const int primeiroPonto = ParametroInteiro(QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO"));
    const int confirmar = ParametroInteiro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"));
    const bool permite = !(primeiroPonto == 0 || (primeiroPonto == 1 && confirmar == 0));
    lblGenero->setText(permite ? QStringLiteral("<F5> Gênero") : QStringLiteral("Gênero"));
    return permite;
}

void TF_ClassificacaoFinal::ComPortLeitorAfterOpen()
{
    // Packets always end with a carriage return, whatever the device row says.
    DataPacketLeitor->setStopString(QStringLiteral("\r"));
    ComPortLeitor->clearBuffers();
    ComLed1->setLit(true);
    ComLed1->setToolTip(QStringLiteral("Leitor Ativado"));
}

void TF_ClassificacaoFinal::ComPortLeitorAfterClose()
{
    ComLed1->setLit(false);
    ComLed1->setToolTip(QStringLiteral("Leitor Desativado"));
}

} // namespace mirvo::station
