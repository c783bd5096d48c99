#pragma once

#include "database/Errors.h"
#include "host/OperatorInteraction.h"

#include <exception>
#include <utility>

namespace mirvo::ui {

// Runs the body of a slot or event handler. An exception must not unwind through Qt's own code (that
// ends the process under the operator), so its text is shown here instead; a silent abort has already
// shown its own.
template <typename Body> void guardedSlot(Body&& body)
{
    try {
        std::forward<Body>(body)();
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
    } catch (const std::exception& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace mirvo::ui
