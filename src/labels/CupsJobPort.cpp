#include "labels/CupsJobPort.h"

#include <cups/cups.h>

namespace mirvo::labels {

namespace {

QString lastCupsError()
{
    const char* text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("CUPS error");
}

} // namespace

CupsJobPort::CupsJobPort(const QString& server, const QString& queue, const QString& title)
{
    // libcups resolves queues and creates jobs through its default connection: point that at the server
    // (none: back to the system's own).
    cupsSetServer(server.isEmpty() ? nullptr : server.toUtf8().constData());
    cups_dest_t* dest =
        cupsGetNamedDest(http_, queue.isEmpty() ? nullptr : queue.toUtf8().constData(), nullptr);
    if (!dest)
        fail(PrinterPortError::Stage::Open, queue.isEmpty()
                                                ? QStringLiteral("No default printer")
                                                : QStringLiteral("Unknown printer %1").arg(queue));
    queue_ = QByteArray(dest->name);
    cupsFreeDests(1, dest);

    const QByteArray titleBytes = title.toUtf8();
    jobId_ = cupsCreateJob(http_, queue_.constData(), titleBytes.constData(), 0, nullptr);
    if (jobId_ <= 0)
        fail(PrinterPortError::Stage::Open, QString());
    if (cupsStartDocument(http_, queue_.constData(), jobId_, titleBytes.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(http_, queue_.constData(), jobId_, 0);
        fail(PrinterPortError::Stage::Open, QString());
    }
    documentOpen_ = true;
}

CupsJobPort::~CupsJobPort()
{
    try {
        close();
    } catch (const PrinterPortError&) {
        // Released on an error path; the first error is the one that reaches the operator.
    }
}

void CupsJobPort::fail(PrinterPortError::Stage stage, const QString& context)
{
    const QString message = context.isEmpty() ? lastCupsError() : context;
    release();
    throw PrinterPortError(stage, message);
}

void CupsJobPort::release()
{
    documentOpen_ = false;
}

void CupsJobPort::write(const QByteArray& bytes)
{
    if (!documentOpen_)
        throw PrinterPortError(PrinterPortError::Stage::Write, QStringLiteral("Print job not open"));
    if (bytes.isEmpty())
        return;
    if (cupsWriteRequestData(http_, bytes.constData(), static_cast<size_t>(bytes.size())) !=
        HTTP_STATUS_CONTINUE)
        fail(PrinterPortError::Stage::Write, QString());
}

void CupsJobPort::close()
{
    if (!documentOpen_)
        return;
    documentOpen_ = false;
    const ipp_status_t status = cupsFinishDocument(http_, queue_.constData());
    if (status > IPP_STATUS_OK_CONFLICTING)
        fail(PrinterPortError::Stage::Close, QString());
    release();
}

} // namespace mirvo::labels
