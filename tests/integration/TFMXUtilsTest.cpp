#include "integration/TFMXUtils.h"
#include "database/Errors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo::integration;

namespace {

struct Case
{
    const char* in; // UTF-8
    const char* out;
};

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(TFMXUtils, StringToHexGivesAtLeastTwoUpperCaseDigitsPerCharacter)
{
    // A code above 0xFF gets four digits ("€" gives 20AC), while smaller ones are padded to two
    // ("\n" gives 0A).
    const Case cases[] = {{"AB", "4142"}, {"", ""},      {"\n", "0A"},
                          {"ç", "E7"},    {"€", "20AC"}, {"a z", "61207A"}};
    for (const Case& c : cases)
        EXPECT_EQ(TFMXUtils::StringToHex(u(c.in)), u(c.out)) << c.in;
}

TEST(TFMXUtils, HexToStringDropsTheFirstCharacterAndKeepsAtMostOneHundred)
{
    const Case cases[] = {{"00E7", "ç"}, {"00e7", "ç"}, {"20AC", "¬"},    {"414243", "BC"},
                          {"41", ""},    {"", ""},      {"0041424", "AB"}};
    for (const Case& c : cases)
        EXPECT_EQ(TFMXUtils::HexToString(u(c.in)), u(c.out)) << c.in;
    // 150 encoded "A"s give only 100, so the output is capped at one hundred characters.
    EXPECT_EQ(TFMXUtils::HexToString(QStringLiteral("41").repeated(150)), QStringLiteral("A").repeated(100));
}

TEST(TFMXUtils, ReplaceHexToStringReplacesEveryEscape)
{
    const Case cases[] = {
        {R"(Jo\u00E3o\u0020da\u0020Concei\u00E7\u00E3o)", "João da Conceição"},
        {R"(\u00E7a\u00E7a)", "çaça"},
        {R"(\u20AC)", "¬"},
        {"sem escapes", "sem escapes"},
        {R"(fim\u00E)", "fim"},
        {R"(fim\u)", "fim"},
        {R"(\u005Cu0041)", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFMXUtils::ReplaceHexToString(u(c.in)), u(c.out)) << c.in;
}

TEST(TFMXUtils, EscapesWithDigitsThatAreNotHexadecimalFailCleanly)
{
    // A sign or a blank among the four digits also counts as non-hex. Returning normally is itself
    // a failure; the thrown mirvo::Error must end with the fixed Portuguese text.
    for (const char* text : {R"(\u00G7)", R"(a\uZZZZb)", R"(\u-001)", R"(\u 0 1)"}) {
        try {
            TFMXUtils::ReplaceHexToString(u(text));
            ADD_FAILURE() << text;
        } catch (const mirvo::Error& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("não é um valor hexadecimal válido"))) << text;
        }
    }
}

TEST(TFMXUtils, ReplaceCommaTextRemovesDoubleQuotes)
{
    EXPECT_EQ(TFMXUtils::ReplaceCommaText(QStringLiteral(R"("a","b",c)")), QStringLiteral("a,b,c"));
    EXPECT_EQ(TFMXUtils::ReplaceCommaText(QString()), QString());
}

TEST(TFMXUtils, RemoveAcentoFoldsToAscii)
{
    const Case cases[] = {{"Classificação Final", "Classificacao Final"},
                          {"ÁÉÍÓÚ àèìòù âêô ãõ ü ñ Ç", "AEIOU aeiou aeo ao u n C"},
                          {"€ 10", "? 10"},
                          {"ß", "?"},
                          {"😀!", "?!"},
                          {"plain ASCII 123", "plain ASCII 123"}};
    for (const Case& c : cases)
        EXPECT_EQ(TFMXUtils::RemoveAcento(u(c.in)), u(c.out)) << c.in;
}
