#pragma once

#include "labels/PrinterPort.h"

#include <QByteArray>

typedef struct _http_s http_t;

namespace mirvo::labels {

// A raw print job on a CUPS queue (the default printer when no queue is named): the job starts when the
// port opens and is finished, and so printed, when it closes.
class CupsJobPort final : public PrinterPort
{
public:
    // server: "host[:port]" of the CUPS server, empty for the system's own (CUPS_SERVER, client.conf).
    CupsJobPort(const QString& server, const QString& queue, const QString& title);
    ~CupsJobPort() override;

    void write(const QByteArray& bytes) override;
    void close() override;

    int jobId() const { return jobId_; }

private:
    [[noreturn]] void fail(PrinterPortError::Stage stage, const QString& context);
    void release();

    http_t* http_ = nullptr; // the thread's default connection of libcups
    QByteArray queue_;
    int jobId_ = 0;
    bool documentOpen_ = false;
};

} // namespace mirvo::labels
