/*
 * Tests a splitter that cuts the reads of a serial port into packets between a start string and a
 * stop string. A pseudo-terminal feeds the port, each chunk arriving as one read. Each test sets
 * the splitter's strings through open, writes chunks with sendInReads, and compares packets_ with
 * the expected list. The cases cover delimiters split across reads, bytes before a start string,
 * an overlong buffer, packets fed in while a packet is being handled, reopening the port and
 * rebinding the splitter to another port.
 */
#include "host/ComDataPacket.h"
#include "host/ComPort.h"

#include "ReaderPortFixture.h"
#include "support/QtPrinters.h"

#include <algorithm>
#include <vector>

using mirvo::host::TComPort;

namespace {

class ComDataPacket : public mirvo::test::ReaderPortFixture
{
protected:
    void open(const QString& start, const QString& stop)
    {
        // The splitter is bound and configured before the port opens; the table test calls this
        // again after each close, so one port and one splitter serve every case.
        port_.setPort(pty_.slavePath());
        packet_.setComPort(&port_);
        packet_.setStartString(start);
        packet_.setStopString(stop);
        ASSERT_TRUE(port_.open()) << port_.errorString().toStdString();
    }

    // Sends each chunk as a read of its own.
    void sendInReads(const std::vector<QByteArray>& chunks)
    {
        QSignalSpy reads(&port_, &TComPort::dataReceived);
        for (size_t i = 0; i < chunks.size(); ++i) {
            pty_.send(chunks[i]);
            // Waiting for the i+1-th read before writing the next chunk keeps the pseudo-terminal
            // from merging two chunks into one read.
            ASSERT_TRUE(waitForReads(reads, static_cast<qsizetype>(i + 1))) << "chunk " << i;
        }
    }
};

TEST_F(ComDataPacket, CutsReadsIntoPacketsBetweenStartAndStopStrings)
{
    struct Case
    {
        const char* name;
        QString start;
        QString stop;
        std::vector<QByteArray> reads;
        QStringList packets;
    };
    // In "#1\r2\r#3\r" the "2" has no "#" before it and is dropped. In "ab\r" then "\ncd\r\n" the
    // "\r" must wait in the buffer until the "\n" of the next read completes the stop string.
    const std::vector<Case> cases{
        {"one packet", {}, QStringLiteral("\r"), {"0012\r"}, {QStringLiteral("0012")}},
        {"a packet split across reads",
         {},
         QStringLiteral("\r"),
         {"00", "12160", "62024A\r"},
         {QStringLiteral("001216062024A")}},
        {"several packets in one read",
         {},
         QStringLiteral("\r"),
         {"111\r222\r333\r"},
         {QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")}},
        {"a read ending inside the next packet",
         {},
         QStringLiteral("\r"),
         {"111\r22", "2\r"},
         {QStringLiteral("111"), QStringLiteral("222")}},
        {"a stop string split across reads",
         {},
         QStringLiteral("\r\n"),
         {"ab\r", "\ncd\r\n"},
         {QStringLiteral("ab"), QStringLiteral("cd")}},
        {"what comes before the start string is dropped",
         QStringLiteral("#"),
         QStringLiteral("\r"),
         {"ruído#123\r"},
         {QStringLiteral("123")}},
        {"every packet needs its start string",
         QStringLiteral("#"),
         QStringLiteral("\r"),
         {"#1\r2\r#3\r"},
         {QStringLiteral("1"), QStringLiteral("3")}},
        {"a start string split across reads",
         QStringLiteral("<<"),
         QStringLiteral(">>"),
         {"xx<", "<45>", ">"},
         {QStringLiteral("45")}},
        {"bytes are Latin-1 characters", {}, QStringLiteral("\r"), {"\xC9\xE7\r"}, {QStringLiteral("Éç")}},
        {"without a stop string every read is a packet",
         {},
         {},
         {"abc", "de"},
         {QStringLiteral("abc"), QStringLiteral("de")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        packets_.clear();
        open(c.start, c.stop);
        sendInReads(c.reads);
        // The short wait lets any extra packet arrive before the comparison.
        QTest::qWait(20);
        EXPECT_EQ(packets_, c.packets);
        port_.close();
    }
}

TEST_F(ComDataPacket, ALongPacketWithoutItsStopStringIsDroppedUpToTheStop)
{
    // "123456789" is 9 bytes with no "\r", which is over the limit of 8; it is dropped together
    // with the "0" that follows it up to the stop, leaving only "ok".
    packet_.setMaxBufferSize(8);
    open({}, QStringLiteral("\r"));
    sendInReads({"123456789", "0\rok\r"});
    ASSERT_TRUE(waitForPackets(1));
    QTest::qWait(20);
    EXPECT_EQ(packets_, QStringList{QStringLiteral("ok")});

    // The same when the long packet and its stop arrive in one read.
    packets_.clear();
    sendInReads({"1234567890\rok2\r"});
    ASSERT_TRUE(waitForPackets(1));
    QTest::qWait(20);
    EXPECT_EQ(packets_, QStringList{QStringLiteral("ok2")});
}

TEST_F(ComDataPacket, BytesArrivingWhileAPacketIsHandledWaitForIt)
{
    open({}, QStringLiteral("\r"));
    int depth = 0;
    int deepest = 0;
    QStringList order;
    // While packet "1" is handled, the handler feeds in "2\r3". deepest staying at 1 shows that
    // "2" is emitted only after the handler returns. "3" stays buffered until the next "\r"
    // arrives.
    QObject::connect(&packet_, &mirvo::host::TComDataPacket::packet, [&](const QString& text) {
        ++depth;
        deepest = std::max(deepest, depth);
        order << text;
        // A handler in a modal loop while the port delivers the next badge.
        if (text == QLatin1String("1"))
            packet_.receive("2\r3");
        --depth;
    });
    sendInReads({"1\r"});
    EXPECT_EQ(order, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(deepest, 1);
    sendInReads({"\r"});
    EXPECT_EQ(order, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(ComDataPacket, HalfAPacketDoesNotSurviveReopeningThePort)
{
    open({}, QStringLiteral("\r"));
    // "lixo" has no stop string and stays in the splitter as half a packet. The expected "123",
    // not "lixo123", shows that reopening the port clears it.
    sendInReads({"lixo"});
    port_.close();
    ASSERT_TRUE(port_.open());
    sendInReads({"123\r"});
    EXPECT_EQ(packets_, QStringList{QStringLiteral("123")});
}

TEST_F(ComDataPacket, RebindingDropsTheOldPortAndHalfAPacket)
{
    open({}, QStringLiteral("\r"));
    sendInReads({"lixo"});
    // outra is never opened, so "123\r" from the pseudo-terminal reaches port_ but not the
    // splitter. After rebinding to port_, "lixo" is gone and "456" arrives alone.
    TComPort outra;
    packet_.setComPort(&outra);
    EXPECT_EQ(packet_.comPort(), &outra);
    sendInReads({"123\r"});
    QTest::qWait(20);
    EXPECT_TRUE(packets_.isEmpty());
    packet_.setComPort(&port_);
    sendInReads({"456\r"});
    EXPECT_EQ(packets_, QStringList{QStringLiteral("456")});
}

} // namespace
