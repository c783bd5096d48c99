#include "integration/EscritorJSON.h"
#include "integration/TFMXVandorix.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo::integration;

namespace {

// One input string in UTF-8 and the exact text the writer must give for it.
struct Escape
{
    const char* text; // UTF-8
    const char* written;
};

} // namespace

TEST(EscritorJSON, StringsAreWrittenByteForByte)
{
    const Escape cases[] = {
        {"", R"("")"},
        {"abcXYZ019", R"("abcXYZ019")"},
        {"!$'()*-._@", R"("!$'()*-._@")"},
        {"a b", R"("a\u0020b")"},
        {"\"", R"("\"")"},
        {"\\", R"("\\")"},
        {"a/b", R"("a/b")"},
        {"</b>", R"("\u003C\/b\u003E")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {"\x01\x1f", R"("\u0001\u001F")"},
        {"#%&+,:;=?", R"("\u0023\u0025\u0026\u002B\u002C\u003A\u003B\u003D\u003F")"},
        {"[]^`{|}~", R"("\u005B\u005D\u005E\u0060\u007B\u007C\u007D\u007E")"},
        {"ção", R"("\u00E7\u00E3o")"},
        {"€", R"("\u20AC")"},
        {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},
    };
    // Expected outputs are plain ASCII, so they are read as Latin-1, while inputs are decoded from
    // UTF-8.
    for (const Escape& c : cases)
        EXPECT_EQ(EscreveTextoJSON(QString::fromUtf8(c.text)), QString::fromLatin1(c.written)) << c.text;
}

TEST(EscritorJSON, ObjectsKeepTheirMemberOrderWithoutBlanks)
{
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["zeta"] = "x y";
    o["alfa"] = 7;
    o["negativo"] = -12;
    o["sim"] = true;
    o["nao"] = false;
    o["nada"] = nullptr;
    o["lista"] = nlohmann::ordered_json::array({1, "a", nlohmann::ordered_json::object()});
    // ordered_json keeps insertion order, so "zeta" comes before "alfa". The output has no blanks
    // between tokens.
    EXPECT_EQ(EscreveJSON(o), QStringLiteral(R"({"zeta":"x\u0020y","alfa":7,"negativo":-12,"sim":true,)"
                                             R"("nao":false,"nada":null,"lista":[1,"a",{}]})"));
    EXPECT_EQ(EscreveJSON(nlohmann::ordered_json::array()), QStringLiteral("[]"));
}

TEST(EscritorJSON, ErrorObjectsEscapeOnlyWhatJsonRequires)
{
    const struct
    {
        const char* message;
        const char* object;
    } cases[] = {
        {"Socket Error - Servidor não Localizado",
         R"({"msg":"Socket Error - Servidor não Localizado","success":false})"},
        {"diz \"não\"\nna linha\\2", R"({"msg":"diz \"não\"\nna linha\\2","success":false})"},
        {"\r\t\x02", R"({"msg":"\r\t\u0002","success":false})"},
        {"", R"({"msg":"","success":false})"},
    };
    for (const auto& c : cases) {
        // Characters outside ASCII such as "ã" stay unescaped here, unlike in EscreveTextoJSON.
        const QString object = TFMXVandorix::MontaJSONErro(QString::fromUtf8(c.message));
        EXPECT_EQ(object, QString::fromUtf8(c.object));
        // read back, the message is the one given
        EXPECT_EQ(
            QString::fromStdString(nlohmann::json::parse(object.toStdString())["msg"].get<std::string>()),
            QString::fromUtf8(c.message));
    }
}
