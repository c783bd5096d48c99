#pragma once

#include <QByteArray>
#include <QString>

namespace mirvo::labels {

// Converts text to a single- or multi-byte code page (iconv). A character the code page lacks becomes
// '?', as the workstation's own conversion to its ANSI code page does.
class CodePageEncoder
{
public:
    // Raises mirvo::Error when the code page is unknown.
    explicit CodePageEncoder(const QString& codePage);
    ~CodePageEncoder();
    CodePageEncoder(const CodePageEncoder&) = delete;
    CodePageEncoder& operator=(const CodePageEncoder&) = delete;

    QByteArray encode(const QString& text);

private:
    void* descriptor_;
};

} // namespace mirvo::labels
