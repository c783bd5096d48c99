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
    : title_(title.toUtf8())
{
    // libcups resolves queues and creates jobs through its default connection: point that at the server
    // (none: back to the system's own).
    cupsSetServer(server.isEmpty() ? nullptr : server.toUtf8().constData());
    cups_dest_t* dest =
        cupsGetNamedDest(http_, queue.isEmpty() ? nullptr : queue.toUtf8().constData(), nullptr);
    if (!dest)
        throw PrinterPortError(PrinterPortError::Stage::Open,
                               queue.isEmpty() ? QStringLiteral("No default printer")
                                               : QStringLiteral("Unknown printer %1").arg(queue));
    queue_ = QByteArray(dest->name);
    cupsFreeDests(1, dest);
    open_ = true;
}

CupsJobPort::~CupsJobPort()
{
    try {
        close();
    } catch (const PrinterPortError&) {
        // Released on an error path; the first error is the one that reaches the operator.
    }
}

void CupsJobPort::startJob()
{
    jobId_ = cupsCreateJob(http_, queue_.constData(), title_.constData(), 0, nullptr);
    if (jobId_ <= 0) {
        jobId_ = 0;
        fail(PrinterPortError::Stage::Write, QString());
    }
    if (cupsStartDocument(http_, queue_.constData(), jobId_, title_.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        fail(PrinterPortError::Stage::Write, QString());
    documentOpen_ = true;
}

void CupsJobPort::cancelJob()
{
    if (jobId_ <= 0)
        return;
    if (documentOpen_) {
        // Ends the request so the connection can carry the cancel; the job is cancelled right after.
        cupsFinishDocument(http_, queue_.constData());
        documentOpen_ = false;
    }
    cupsCancelJob2(http_, queue_.constData(), jobId_, 0);
}

void CupsJobPort::fail(PrinterPortError::Stage stage, const QString& context)
{
    const QString message = context.isEmpty() ? lastCupsError() : context;
    cancelJob();
    open_ = false;
    throw PrinterPortError(stage, message);
}

void CupsJobPort::write(const QByteArray& bytes)
{
    if (!open_)
        throw PrinterPortError(PrinterPortError::Stage::Write, QStringLiteral("Print job not open"));
    if (bytes.isEmpty())
        return;
    if (!documentOpen_)
        startJob();
    if (cupsWriteRequestData(http_, bytes.constData(), static_cast<size_t>(bytes.size())) !=
        HTTP_STATUS_CONTINUE)
        fail(PrinterPortError::Stage::Write, QString());
}

void CupsJobPort::close()
{
    if (!open_)
        return;
    open_ = false;
    if (!documentOpen_)
        return;
    documentOpen_ = false;
    const ipp_status_t status = cupsFinishDocument(http_, queue_.constData());
    if (status > IPP_STATUS_OK_CONFLICTING)
        fail(PrinterPortError::Stage::Close, QString());
}

} // namespace mirvo::labels
