#pragma once

#include "labels/PrinterPort.h"

#include <QByteArray>

typedef struct _http_s http_t;

namespace mirvo::labels {

// A raw print job on a CUPS queue (the default printer when no queue is named). The queue is looked up
// when the port opens; the job starts with the first bytes and is finished, and so printed, when the port
// closes. A port closed with nothing written leaves no job behind; a job whose data failed is cancelled.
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
    void startJob();
    void cancelJob();

    http_t* http_ = nullptr; // the thread's default connection of libcups
    QByteArray queue_;
    QByteArray title_;
    int jobId_ = 0;
    bool open_ = false;
    bool documentOpen_ = false;
};

} // namespace mirvo::labels
