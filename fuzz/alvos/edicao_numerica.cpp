// The numeric edit the operator types weights and quantities into: any text set or typed key by key is read
// as a number, shown without focus, and keeps only what can form a number.
#include "AplicacaoQt.h"
#include "Contrato.h"
#include "ui/NumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    aplicacaoQt<QApplication>();
    FuzzedDataProvider entrada(data, size);
    ui::TNumEdit edicao;
    edicao.setBeep([] {});
    edicao.setDecimals(entrada.ConsumeIntegralInRange(0, 6));
    edicao.setShowSeparator(entrada.ConsumeBool());
    const bool digita = entrada.ConsumeBool();
    const std::string bytes = entrada.ConsumeRemainingBytesAsString();
    const QString texto = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));

    if (digita) {
        for (const QChar c : texto) {
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&edicao, &tecla);
        }
        for (const QChar c : edicao.text())
            MIRVO_FUZZ_EXIGE(c.isDigit() || QLocale().decimalPoint().contains(c) ||
                             QLocale().negativeSign().contains(c) || QLocale().groupSeparator().contains(c));
    } else {
        edicao.setText(texto);
    }
    const double valor = edicao.value();
    MIRVO_FUZZ_EXIGE(!std::isnan(valor));
    edicao.paintedText();
    if (std::isfinite(valor) && std::fabs(valor) < 1e12) {
        edicao.setValue(valor);
        edicao.paintedText();
    }
    return 0;
}
