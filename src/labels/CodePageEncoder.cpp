/*
 * Converts text to a code page through one iconv descriptor, opened in the constructor and closed
 * in the destructor. encode turns the text into UTF-8 and feeds it to iconv, growing the output
 * buffer as needed and writing one '?' in place of each input sequence that iconv rejects.
 */
#include "labels/CodePageEncoder.h"

#include "database/Errors.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace mirvo::labels {

namespace {

iconv_t handle(void* descriptor)
{
    return static_cast<iconv_t>(descriptor);
}

// Length of the UTF-8 sequence that starts with this byte.
size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

CodePageEncoder::CodePageEncoder(const QString& codePage)
    : descriptor_(iconv_open(codePage.toLatin1().constData(), "UTF-8"))
{
    // iconv_open reports failure with (iconv_t)-1, so the check compares against that value rather
    // than against null.
    if (descriptor_ == reinterpret_cast<void*>(-1))
        throw Error(QStringLiteral("Página de código desconhecida nas configurações das impressoras: %1")
                        .arg(codePage));
}

CodePageEncoder::~CodePageEncoder()
{
    iconv_close(handle(descriptor_));
}

QByteArray CodePageEncoder::encode(const QString& text)
{
    QByteArray input = text.toUtf8();
    QByteArray output;
    // Twice the UTF-8 size plus 16 is only a first guess; the E2BIG branch below doubles the
    // buffer whenever it runs out.
    output.resize(input.size() * 2 + 16);
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    // Calling iconv with null input resets the descriptor's shift state, so a previous call that
    // stopped midway does not affect this text.
    iconv(handle(descriptor_), nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(handle(descriptor_), &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = static_cast<size_t>(output.size() - used);
            continue;
        }
        // A character without a place in the code page (or a broken sequence): one '?' for it.
        if (outLeft == 0) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = static_cast<size_t>(output.size() - used);
        }
        *out++ = '?';
        --outLeft;
        // Skips the whole rejected UTF-8 sequence, capped at what is left. For "é" (C3 A9) the
        // lead 0xC3 gives 2, so both bytes become a single '?'.
        const size_t skip = std::min(inLeft, sequenceLength(static_cast<unsigned char>(*in)));
        in += skip;
        inLeft -= skip;
    }
    output.truncate(out - output.data());
    return output;
}

} // namespace mirvo::labels
