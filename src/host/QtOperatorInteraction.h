#pragma once

#include "host/OperatorInteraction.h"

namespace mirvo::host {

// Message boxes and questions as modal Qt dialogs over the active window, with Portuguese buttons.
class QtOperatorInteraction final : public OperatorInteraction
{
public:
    void showMessage(MessageKind kind, const QString& text) override;
    bool askYesNo(const QString& text) override;
};

} // namespace mirvo::host
