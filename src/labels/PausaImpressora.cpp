/*
 * Pauses the calling thread with QThread::msleep for the given duration.
 */
#include "labels/PausaImpressora.h"

#include <QThread>

namespace mirvo::labels {

void pausaReal(std::chrono::milliseconds duration)
{
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

} // namespace mirvo::labels
