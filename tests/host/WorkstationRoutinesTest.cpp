/*
 * Tests two workstation helpers. NomeEstacao takes the station name from the ClientName
 * environment variable or else the host name. HexParaTexto turns a hexadecimal string into text.
 */
#include "host/SharedRoutines.h"

#include "HostTestSupport.h"
#include "support/QtPrinters.h"

#include <QSysInfo>
#include <gtest/gtest.h>

using mirvo::host::HexParaTexto;
using mirvo::host::NomeEstacao;
using mirvo::test::EnvironmentGuard;

namespace {

TEST(NomeEstacao, UsesAUsableClientNameElseTheComputerName)
{
    // The fallback is the machine's host name in upper case.
    const QString computer = QSysInfo::machineHostName().toUpper();
    struct Case
    {
        std::optional<QString> clientName;
        QString expected;
    };
    // A client name is used only when it has at least four characters once trimmed, is not exactly
    // Console after trimming, is not MS Sans Serif, and contains no ? or ÿ. An accepted name is
    // upper-cased but keeps its blanks.
    const std::vector<Case> cases{
        {std::nullopt, computer},
        {QStringLiteral("balanca04"), QStringLiteral("BALANCA04")},
        {QStringLiteral("  cf01  "), QStringLiteral("  CF01  ")}, // blanks stay
        {QStringLiteral("abcd"), QStringLiteral("ABCD")},
        {QStringLiteral("abc"), computer},   // three characters
        {QStringLiteral(" abc "), computer}, // three once trimmed
        {QStringLiteral("   "), computer},
        {QStringLiteral("Console"), computer},
        {QStringLiteral(" Console "), computer},
        {QStringLiteral("console"), QStringLiteral("CONSOLE")}, // the placeholder is matched with case
        {QStringLiteral("MS Sans Serif"), computer},
        {QStringLiteral("est?cao"), computer},
        {QStringLiteral("estaçãoÿ"), computer},
        {QStringLiteral("estação"), QStringLiteral("ESTAÇÃO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientName.value_or(QStringLiteral("<unset>")).toStdString());
        EnvironmentGuard client("ClientName", c.clientName);
        EXPECT_EQ(NomeEstacao(), c.expected);
    }
}

TEST(HexParaTexto, ReadsFourDigitsPerCharacterLowByteFirst)
{
    struct Case
    {
        const char* hex;
        QString expected;
    };
    // Each four hex digits make one UTF-16 code unit, low byte first, so 4100 gives 0x0041, which
    // is A. Digits that cannot complete a unit are dropped, and reading stops at the first pair
    // that is not hexadecimal.
    const std::vector<Case> cases{
        {"41004200", QStringLiteral("AB")},
        {"410042000", QStringLiteral("AB")}, // odd length: the last digit is ignored
        {"4100420", QStringLiteral("A")},    // three bytes: the odd byte makes no character
        {"e900E700", QStringLiteral("éç")},
        {"AC20", QStringLiteral("€")},
        {"3DD800DE", QString::fromUtf8("\xF0\x9F\x98\x80")}, // a surrogate pair
        {"4100G200", QStringLiteral("A")}, // stops at the first pair that is not hexadecimal
        {"41", QString()},
        {"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexParaTexto(QString::fromLatin1(c.hex)), c.expected) << c.hex;
}

} // namespace
