/*
 * Tests the readers of the workstation's host text: readConnectionParameters, which takes four
 * connection keys and a lock timeout from key=value lines; fromHostAnsi and toHostAnsi, which
 * convert between QString and the workstation's ANSI code page; and companyFromText, which reads a
 * company number. The line parsing is checked through parameterised tables in which each row shows
 * one rule. PrintTo prints a row's description or text so gtest names the failing row.
 */
#include "host/ConnectionText.h"
#include "host/GlobalLibrary.h"
#include "host/HostEncoding.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using mirvo::host::ConnectionParameters;
using mirvo::host::readConnectionParameters;

namespace {

// One input text and the four values expected from it; an absent key is expected as "".
struct TextCase
{
    const char* description;
    const char* text;
    const char* serverName;
    const char* userName;
    const char* password;
    const char* defaultCompany;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.description;
}

// Empty fixture: TestWithParam only carries each TextCase into the test.
class ConnectionTextCases : public testing::TestWithParam<TextCase>
{
};

TEST_P(ConnectionTextCases, ReadsTheFourKeys)
{
    const TextCase& c = GetParam();
    const ConnectionParameters p = readConnectionParameters(QString::fromUtf8(c.text));
    EXPECT_EQ(p.serverName, QString::fromUtf8(c.serverName));
    EXPECT_EQ(p.userName, QString::fromUtf8(c.userName));
    EXPECT_EQ(p.password, QString::fromUtf8(c.password));
    EXPECT_EQ(p.defaultCompany, QString::fromUtf8(c.defaultCompany));
}

// Key names match without regard to case but otherwise exactly, so "USER NAME =" is another key; a
// value is everything after the first '=' and is not trimmed; a repeated key keeps its first
// value; CR, LF and CR LF each end a line, and empty lines are skipped.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConnectionTextCases,
    testing::Values(
        TextCase{"CR LF",
                 "SERVER NAME=sqlite:/d/m.db\r\nUSER NAME=OPER\r\nPASSWORD=s3\r\nDEFAULT COMPANY=12\r\n",
                 "sqlite:/d/m.db", "OPER", "s3", "12"},
        TextCase{"LF only", "SERVER NAME=a\nUSER NAME=b\nPASSWORD=c\nDEFAULT COMPANY=1", "a", "b", "c", "1"},
        TextCase{"CR only", "SERVER NAME=a\rUSER NAME=b\rPASSWORD=c\rDEFAULT COMPANY=1", "a", "b", "c", "1"},
        TextCase{"mixed breaks and an empty line", "SERVER NAME=a\r\n\rUSER NAME=b\nPASSWORD=c", "a", "b",
                 "c", ""},
        TextCase{"names in lower and mixed case",
                 "server name=a\r\nUser Name=b\r\npassword=c\r\ndefault company=3", "a", "b", "c", "3"},
        TextCase{"first line of a name wins", "USER NAME=first\r\nuser name=second\r\nUSER NAME=third", "",
                 "first", "", ""},
        TextCase{"split at the first equals sign", "PASSWORD=a=b==c\r\nSERVER NAME==x", "=x", "", "a=b==c",
                 ""},
        TextCase{"values are not trimmed", "USER NAME= oper \r\nPASSWORD=\tsenha ", "", " oper ", "\tsenha ",
                 ""},
        TextCase{"a blank before the equals sign makes another name", "USER NAME =oper\r\nDEFAULT COMPANY =5",
                 "", "", "", ""},
        TextCase{"lines without an equals sign and other names are ignored",
                 "[conexao]\r\nDRIVER=Oracle\r\nSERVER NAME\r\nSERVER NAME=b", "b", "", "", ""},
        TextCase{"missing names read as empty", "DEFAULT COMPANY=7", "", "", "", "7"},
        TextCase{"empty text", "", "", "", "", ""}));

// Text to parse and the lock wait, in milliseconds, expected from it.
struct LockWaitCase
{
    const char* text;
    int milliseconds;
};

void PrintTo(const LockWaitCase& c, std::ostream* os)
{
    *os << c.text;
}

class LockTimeoutLine : public testing::TestWithParam<LockWaitCase>
{
};

TEST_P(LockTimeoutLine, ReadsSecondsAndFallsBackToFive)
{
    const ConnectionParameters p = readConnectionParameters(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(p.lockWait.count(), GetParam().milliseconds) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockTimeoutLine,
    testing::Values(LockWaitCase{"SERVER NAME=a", 5000}, LockWaitCase{"LOCK TIMEOUT=8", 8000},
                    LockWaitCase{"lock timeout=0,3", 300},
                    LockWaitCase{"LOCK TIMEOUT=1.5\r\nLOCK TIMEOUT=9", 1500},
                    LockWaitCase{"LOCK TIMEOUT= 2 ", 2000}, LockWaitCase{"LOCK TIMEOUT=0", 5000},
                    LockWaitCase{"LOCK TIMEOUT=-1", 5000}, LockWaitCase{"LOCK TIMEOUT=cinco", 5000},
                    LockWaitCase{"LOCK TIMEOUT=", 5000}));

TEST(HostEncoding, DecodesTheWorkstationsAnsiCodePage)
{
    // "ação", the euro sign and a typographic quote as a Brazilian Windows workstation sends them.
    const QByteArray ansi("SENHA=a\xe7\xe3o \x80\x96");
    EXPECT_EQ(mirvo::host::fromHostAnsi(ansi), QStringLiteral("SENHA=ação €–"));
    // A null char pointer decodes to a null QString.
    EXPECT_EQ(mirvo::host::fromHostAnsi(static_cast<const char*>(nullptr)), QString());
}

TEST(HostEncoding, EncodesBackAndFlagsWhatTheCodePageCannotHold)
{
    // toHostAnsi reports through the bool pointer whether every character had a byte in the code
    // page; the flag is checked after each call.
    bool representable = false;
    EXPECT_EQ(mirvo::host::toHostAnsi(QStringLiteral("ação €"), &representable),
              QByteArray("a\xe7\xe3o \x80"));
    EXPECT_TRUE(representable);
    // Characters outside the code page clear the flag; the bytes returned are not checked here.
    mirvo::host::toHostAnsi(QStringLiteral("日本"), &representable);
    EXPECT_FALSE(representable);
}

struct CompanyCase
{
    const char* text;
    double company;
};

class DefaultCompanyText : public testing::TestWithParam<CompanyCase>
{
};

TEST_P(DefaultCompanyText, ReadsWithTheBrazilianNumberFormat)
{
    EXPECT_DOUBLE_EQ(mirvo::host::companyFromText(QString::fromUtf8(GetParam().text)), GetParam().company)
        << GetParam().text;
}

// Only the comma is a decimal mark here, unlike the lock timeout: "1,5" reads as 1.5, while "1.5",
// "1.000", empty text and text with trailing letters all read as 0; a leading blank is accepted.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultCompanyText,
                         testing::Values(CompanyCase{"12", 12}, CompanyCase{"-3", -3},
                                         CompanyCase{"1,5", 1.5}, CompanyCase{" 7", 7}, CompanyCase{"", 0},
                                         CompanyCase{"abc", 0}, CompanyCase{"12a", 0}, CompanyCase{"1.5", 0},
                                         CompanyCase{"1.000", 0}));

} // namespace
