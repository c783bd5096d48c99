#include "host/OperatorInteraction.h"

#include <QtDebug>

namespace mirvo::host {

namespace {

OperatorInteraction* installed = nullptr;

// Until a window layer installs its dialogs nobody can read or answer: texts go to the log and every
// question is answered no, so nothing is done on the operator's behalf.
class UnattendedOperatorInteraction final : public OperatorInteraction
{
public:
    void showMessage(MessageKind, const QString& text) override { log(text); }
    bool askYesNo(const QString& text) override
    {
        log(text);
        return false;
    }
    void showCaptionedMessage(MessageKind, const QString& caption, const QString& text) override
    {
        log(caption + QLatin1String(": ") + text);
    }
    void showStationMessage(const QString& text, int) override { log(text); }
    void showAutoClosingMessage(const QString& text, int) override { log(text); }
    bool askConfirmation(const QString& text) override
    {
        log(text);
        return false;
    }
    QString choosePrinterPort(const QString& text) override
    {
        log(text);
        return QStringLiteral("PRN");
    }

private:
    static void log(const QString& text) { qWarning().noquote() << "operator message:" << text; }
};

} // namespace

OperatorInteraction& operatorInteraction()
{
    static UnattendedOperatorInteraction unattended;
    return installed ? *installed : unattended;
}

ScopedOperatorInteraction::ScopedOperatorInteraction(OperatorInteraction& interaction) : previous_(installed)
{
    installed = &interaction;
}

ScopedOperatorInteraction::~ScopedOperatorInteraction()
{
    installed = previous_;
}

} // namespace mirvo::host
