// Tests of the stand-in box: talks to it over its pseudo-terminal as the program would.
#include "EventWait.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Limit in milliseconds for process start, log lines and replies. The helpers discard the result
// of WaitFor, so a timeout shows up as an index of -1 or as a short or empty reply in the
// comparison that follows.
constexpr int kWaitMs = 5000;

// The build or the test runner has to set QVX_TOOLS_DIR. Without it the path starts at the root
// directory and initTestCase fails.
QString standinPath() {
    return qEnvironmentVariable("QVX_TOOLS_DIR") + "/standin-box/qvx-standin-box";
}

// The stand-in as a child process, with its log lines collected as they come.
class Standin {
public:
    // Asks the child to leave through its control input and kills it only if it is still running
    // after three seconds. waitForFinished also pushes out the buffered write, so this works
    // without a running event loop.
    ~Standin() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(3000))
                m_process.kill();
        }
    }

    bool start(const QStringList &args) {
        // Connected before start() so that no output can arrive unseen. The handler runs while
        // events or process waits are handled, so m_lines grows only then.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_partial += m_process.readAllStandardOutput();
            qsizetype end;
            // Output comes in arbitrary pieces. From "PTY x\nRX VE" the loop takes the line "PTY
            // x" and leaves "RX VE" in m_partial until the next read completes it.
            while ((end = m_partial.indexOf('\n')) >= 0) {
                m_lines << QString::fromLocal8Bit(m_partial.left(end));
                m_partial.remove(0, end + 1);
            }
        });
        // Standard error goes straight to the test's own output and stays out of m_lines, where it
        // could upset tests that look at neighbouring log lines.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(standinPath(), args);
        if (!m_process.waitForStarted(kWaitMs))
            return false;
        // The box counts as started only when it has announced its terminal. After a true result
        // ptyPath() therefore has a path to return.
        return waitForLine("PTY ") >= 0;
    }

    // Waits for a log line starting with the prefix after the first `from` lines; its index or -1.
    int waitForLine(const QString &prefix, int from = 0) {
        // Stays -1 if the wait times out. Callers use that as the sign of failure.
        int found = -1;
        (void)qvx::test::WaitFor(
            [&] {
                // Each check scans again from `from`, so a line logged before the call is found
                // too and the earliest match wins. Passing the current line count restricts the
                // search to new lines.
                for (int k = from; k < m_lines.size(); ++k)
                    if (m_lines[k].startsWith(prefix)) {
                        found = k;
                        return true;
                    }
                return false;
            },
            kWaitMs);
        return found;
    }

    // Sends a control line and waits for the stand-in to acknowledge it.
    bool control(const QString &line) {
        // Taken before the write. Otherwise the acknowledgement of an earlier control line would
        // be mistaken for this one.
        const int from = int(m_lines.size());
        m_process.write((line + "\n").toLocal8Bit());
        const int at = waitForLine("CTL ", from);
        // Only an exact echo of the line counts as accepted. Any other text after "CTL " gives
        // false, and so does no acknowledgement at all, but that takes the full wait. The tests of
        // refused settings rely on this.
        return at >= 0 && m_lines[at] == "CTL " + line;
    }

    // Returns the first announcement in the log. After a hangup and reopen this is still the old
    // path, which is why the hangup test opens the new line through its link.
    QString ptyPath() const {
        for (const QString &l : m_lines)
            if (l.startsWith("PTY "))
                return l.mid(4);
        return {};
    }

    // The caller gets its own copy of the list, which does not change when more output arrives.
    QStringList lines() const { return m_lines; }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    // Output received after the last newline, the start of a line still to be completed.
    QByteArray m_partial;
    // Complete lines without their newline. Lines are only appended, so an index from waitForLine
    // stays valid for the life of the object.
    QStringList m_lines;
};

// The program's end of the line: the slave device in raw mode, read as bytes arrive.
class Client {
public:
    ~Client() { close(); }

    bool open(const QString &path) {
        // O_NOCTTY keeps the device from becoming the controlling terminal of the test process.
        // O_NONBLOCK is what lets readAvailable read until nothing is left without getting stuck.
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return false;
        termios tio{};
        // A terminal starts with line editing, echo and CR to LF translation. Those would send
        // replies back to the box and change the CR LF ends that the tests count, so raw mode is
        // set before anything is read.
        tcgetattr(m_fd, &tio);
        cfmakeraw(&tio);
        tcsetattr(m_fd, TCSANOW, &tio);
        // Reading is driven by the event loop, so m_buffer changes only while events are handled.
        // A test that only sends sees no reply until it waits.
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { readAvailable(); });
        return true;
    }

    // The notifier goes first, because it must not watch a descriptor that is closed or already
    // reused. A second call does nothing, so the destructor may follow an explicit close().
    void close() {
        delete m_notifier;
        m_notifier = nullptr;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void send(const QByteArray &line) { sendRaw(line + "\r\n"); }
    void sendRaw(const QByteArray &bytes) {
        // The descriptor does not block, so a write could be cut short; the comparison demands
        // that all bytes went out in one call. A failure marks the test as failed but returns only
        // from this function, and the caller carries on.
        QCOMPARE(::write(m_fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }

    // Sends a command and waits for `lines` complete reply lines; returns what arrived.
    QByteArray exchange(const QByteArray &command, int lines = 1) {
        // Left-over bytes from an earlier reply would count towards the line ends awaited below,
        // so they are dropped before the command goes out.
        m_buffer.clear();
        send(command);
        (void)qvx::test::WaitFor([&] { return m_buffer.count("\r\n") >= lines; }, kWaitMs);
        // Returns everything received, including lines beyond the number asked for. After a
        // timeout this is the incomplete reply, possibly empty.
        return takeAll();
    }

    // Sends a list command and waits for the count line and the lines it announces.
    QByteArray listExchange(const QByteArray &command) {
        m_buffer.clear();
        send(command);
        (void)qvx::test::WaitFor(
            [&] {
                // The first line has to be complete before its number is read, otherwise "OK 30"
                // could be taken for the start of "OK 300".
                const qsizetype end = m_buffer.indexOf("\r\n");
                if (end < 0)
                    return false;
                // Any other first line, such as "ERROR 16", is the whole reply and has no list
                // behind it.
                if (!m_buffer.startsWith("OK "))
                    return true;
                // For "OK 7\r\n" end is 4, mid(3, 1) gives 7, and eight line ends are awaited: the
                // count line and seven entries.
                return m_buffer.count("\r\n") >= m_buffer.mid(3, end - 3).toInt() + 1;
            },
            kWaitMs);
        return takeAll();
    }

    // Hands over the buffer and empties it, so the next comparison sees only what arrives
    // afterwards.
    QByteArray takeAll() {
        const QByteArray out = m_buffer;
        m_buffer.clear();
        return out;
    }

    int readEvents() const { return m_readEvents; }
    bool hungUp() const { return m_hungUp; }
    // Gives a view of the received bytes without consuming them, for tests that poll the buffer or
    // check that it is still empty.
    QByteArray &buffer() { return m_buffer; }

private:
    // Runs once per notifier activation and reads until the descriptor has no more to give.
    void readAvailable() {
        char chunk[4096];
        bool any = false;
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                m_buffer.append(chunk, qsizetype(n));
                any = true;
                continue;
            }
            // When the other end of a pseudo-terminal is closed, a read gives either end of file
            // or an error such as EIO, and both count as a hangup. EAGAIN only means that
            // everything has been read; after EINTR the notifier fires again if data is left.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                m_hungUp = true;
                // A hung-up descriptor stays readable, so an enabled notifier would fire without
                // end and keep the event loop busy.
                m_notifier->setEnabled(false);
            }
            break;
        }
        // Counts activations that brought data, not calls of read. The split test uses this to
        // tell a reply in pieces from one that arrived whole.
        if (any)
            ++m_readEvents;
    }

    // -1 means closed.
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
    int m_readEvents = 0;
    // Not cleared by close(), so it still tells of the hangup after the descriptor is gone.
    bool m_hungUp = false;
};

using Exchange = QPair<QByteArray, QByteArray>; // command line, expected reply

} // namespace

// Qt Test keeps column values by meta type, so the list type has to be declared for the data
// table. The macro specializes a Qt template and must stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<Exchange>)

class TestStandinBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tunerRoundTripIsLogged();
    void exchanges_data();
    void exchanges();
    void setChangesProfile();
    void splitSendsChunks();
    void silentReadsButDoesNotAnswer();
    void errorInjection();
    void strictLines_data();
    void strictLines();
    void garbleAndDelay();
    void hangupRemovesDevice();
    void comPortsFileKeepsOtherLines();
    void listsOfAnyLength();
};

// Qt Test runs this before the other tests and skips them if it fails, so a missing binary gives
// one clear message instead of a timeout in every test.
void TestStandinBox::initTestCase() {
    QVERIFY2(QFileInfo(standinPath()).isExecutable(), qPrintable("missing " + standinPath()));
}

void TestStandinBox::tunerRoundTripIsLogged() {
    Standin box;
    QVERIFY(box.start({"--twin", "--input", "SAT", "--input-b", "DTT"}));
    Client client;
    QVERIFY(client.open(box.ptyPath()));

    QCOMPARE(
        client.exchange("VERSION"),
        QByteArray(
            "OK HALVORN, 5.10, 7.20, SB0001, SAT, DTT, DVB-T, FREE, REMULTIPLEXER, NOPASSWORD, DISABLE\r\n"));
    // The short form sets only the first values. The GETTUNER reply below shows the remaining ones
    // filled in by the box.
    QCOMPARE(client.exchange("TUNER 1, 482000, 1"), QByteArray("OK\r\n"));
    QCOMPARE(client.exchange("GETTUNER 1"),
             QByteArray("OK 482000, 1, 125, 2, 0, 0, 2, 1, 0, 0, 0, 0, 0\r\n"));
    QCOMPARE(client.exchange("TUNER 0, 1166000, 22000, 999, 17, 0, 1"), QByteArray("OK\r\n"));
    QCOMPARE(client.exchange("GETTUNER 0"), QByteArray("OK 1166000, 22000, 999, 17, 0, 1\r\n"));
    // A two-input box needs the index.
    QCOMPARE(client.exchange("GETTUNER"), QByteArray("ERROR 99\r\n"));

    const int rx = box.waitForLine("RX GETTUNER 1");
    // Index 0 is impossible as well as -1, because start() has already seen a PTY line before any
    // command was sent.
    QVERIFY(rx > 0);
    // The log writes CR LF as visible backslash sequences, hence the double backslashes. value()
    // gives an empty string past the end, so a missing line fails the comparison instead of
    // stopping the program.
    QCOMPARE(box.lines().value(rx + 1), QString("TX OK 482000, 1, 125, 2, 0, 0, 2, 1, 0, 0, 0, 0, 0\\r\\n"));
    // Each command logs one RX and one TX line. Two lines above "RX GETTUNER 1" is therefore the
    // command before it, with its "TX OK" in between.
    QCOMPARE(box.lines().value(rx - 2), QString("RX TUNER 1, 482000, 1"));
}

void TestStandinBox::exchanges_data() {
    // The options start one box per row, and the steps run against it in order. Later steps build
    // on the state left by earlier ones, so their order matters.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<Exchange>>("steps");

    QTest::newRow("short VERSION layouts and device code")
        << QStringList{"--version-fields", "4", "--serial", "xxxxx"}
        << QList<Exchange>{{"VERSION", "OK HALVORN, 5.10, 7.20, xxxxx\r\n"}};
    // Fields count from 0: HALVORN is field 0, DISABLE is field 10 and the device code follows as
    // field 11.
    QTest::newRow("device code as field 11")
        << QStringList{"--device-code", "3", "--password", "pw", "--cam", "CAM", "--hotel"}
        << QList<Exchange>{
               {"VERSION",
                "OK HALVORN, 5.10, 7.20, SB0001, SAT, NONE, DVB-T, CAM, REMULTIPLEXER_HOTEL, PASSWORD, "
                "DISABLE, 3\r\n"}};
    // A box with one input refuses the index that a two-input box demands. An unknown word gives
    // ERROR 1, while a known word with wrong parameters gives ERROR 99.
    QTest::newRow("status of a locked satellite input")
        << QStringList{}
        << QList<Exchange>{
               {"STATUS", "OK 38000000, 0, 31668449, 0, 20, 35, 0, 100, 0, 1, 42000, 47000, 0, 0, 1\r\n"},
               {"STATUS 0", "ERROR 99\r\n"},
               {"RESET", "OK\r\n"},
               {"NOSUCHCOMMAND 1", "ERROR 1\r\n"}};
    // This hardware version refuses the form with seven values and takes the one with nine, which
    // GETCHANNEL gives back unchanged.
    QTest::newRow("DVB-T short and long layouts by hardware")
        << QStringList{"--hw", "2.90"}
        << QList<Exchange>{{"CHANNEL 506000, 1, 2, 0, 0, 1, 0", "ERROR 99\r\n"},
                           {"CHANNEL 506000, 1, 2, 0, 1, 3, 1, 1, 77", "OK\r\n"},
                           {"GETCHANNEL", "OK 506000, 1, 2, 0, 1, 3, 1, 1, 77\r\n"},
                           {"CHANNEL 506000", "ERROR 99\r\n"}};
    // The last step has an address of three parts only and must be refused.
    QTest::newRow("DVB-ETH channel round trip")
        << QStringList{"--output", "DVB-ETH"}
        << QList<Exchange>{
               {"CHANNEL 20000, 10.1.1.2, 239.0.0.9, 00:0A:35:01:02:0F, 1000, 2000, 1", "OK\r\n"},
               {"GETCHANNEL", "OK 20000, 10.1.1.2, 239.0.0.9, 00:0A:35:01:02:0F, 1000, 2000, 1\r\n"},
               {"CHANNEL 20000, 10.1.1, 239.0.0.9, 00:0A:35:01:02:0F, 1000, 2000, 1", "ERROR 99\r\n"}};
    // TUNER without an index is accepted here although the box has two inputs. GETTUNER 1 and
    // STATUS 1 then read the ASI input.
    QTest::newRow("ASI tuner takes the bare word on a two-input box")
        << QStringList{"--input", "DTT", "--input-b", "ASI"}
        << QList<Exchange>{
               {"TUNER", "OK\r\n"},
               {"GETTUNER 1", "OK 30000000, 1, 188\r\n"},
               {"STATUS 1", "OK 30000000, 0, 31668449, 0, 20, 35, 0, 100, 0, 1, 75, 80, 0, 188, 1\r\n"}};
    // With 2 given to --acquire, the first two list requests get ERROR 40 and the third gets the
    // list. The SERVICEADD in between is refused and does not use up one of the two.
    QTest::newRow("input list: no transponder, acquiring, then the list")
        << QStringList{"--acquire", "2", "--input", "ASI"}
        << QList<Exchange>{{"GETLISTTUNER", "ERROR 40\r\n"},
                           {"SERVICEADD 301, 1", "ERROR 64\r\n"},
                           {"GETLISTTUNER", "ERROR 40\r\n"},
                           {"GETLISTTUNER",
                            "OK 4\r\n301, T, Stream One\r\n302, t, Stream Locked\r\n303, R, Stream Radio\r\n"
                            "304, D, Stream Data\r\n"}};
    // One input means no index, so the leading 0 is the first tuner value itself. The box accepts
    // it, and only the list request reports the error.
    QTest::newRow("unlocked satellite input has no transponder")
        << QStringList{}
        << QList<Exchange>{{"TUNER 0, 27500, 999, 0, 2, 3", "OK\r\n"}, {"GETLISTTUNER", "ERROR 12\r\n"}};
    // Capacity counts services, not commands. Adding 1201 again with 8 instead of 7 changes its
    // entry, while the same pair twice is ERROR 62. With 1204 the list holds two, so 1205 gets
    // ERROR 61.
    QTest::newRow("service add and remove with their errors")
        << QStringList{"--capacity", "2"}
        << QList<Exchange>{
               {"GETLISTCHANNEL", "ERROR 16\r\n"},
               {"SERVICEREMOVE 1201", "ERROR 60\r\n"},
               {"SERVICEADD 9999, 1", "ERROR 63\r\n"},
               {"SERVICEADD 1201, 1000", "ERROR 17\r\n"},
               {"SERVICEADD 1201, 7, 1", "ERROR 99\r\n"},
               {"SERVICEADD 1201, 7", "OK\r\n"},
               {"SERVICEADD 1201, 7", "ERROR 62\r\n"},
               {"SERVICEADD 1201, 8", "OK\r\n"},
               {"SERVICEADD 1204, 0", "OK\r\n"},
               {"SERVICEADD 1205, 3", "ERROR 61\r\n"},
               {"GETLISTCHANNEL", "OK 2\r\n1201, T, Alpha One, 8, 0\r\n1204, R, Radio Alpha, 0, 0\r\n"},
               {"SERVICEREMOVE 1202", "ERROR 62\r\n"},
               {"SERVICEREMOVE 1201", "OK\r\n"},
               {"SERVICERESET", "OK\r\n"},
               {"GETLISTCHANNEL", "ERROR 16\r\n"}};
    // Both indexes read the same list here. SERVICERESET 0 removes only the service that came from
    // input 0, and the one from input 1 is still there when list 0 is read.
    QTest::newRow("two inputs into one list outside REMULTIPLEXER, CAM and parental fields")
        << QStringList{"--twin", "--mode", "MULTIPLEXER", "--cam", "CAMTWIN", "--parental"}
        << QList<Exchange>{{"SERVICEADD 0, 1203, 5, 1, 11", "OK\r\n"},
                           {"SERVICEADD 1, 2204, 6, 0, 0", "OK\r\n"},
                           {"SERVICEADD 1, 2204, 6", "ERROR 99\r\n"},
                           {"GETLISTCHANNEL 1", "OK 2\r\n1203, t, Alpha Cinema, 5, 1, 0, 0, 0, 11\r\n"
                                                "2204, R, Radio Alpha B, 6, 0, 1, 0, 0, 0\r\n"},
                           {"SERVICERESET 0", "OK\r\n"},
                           {"GETLISTCHANNEL 0", "OK 1\r\n2204, R, Radio Alpha B, 6, 0, 1, 0, 0, 0\r\n"}};
    // SETFREECHANNEL 3, 3 leaves three positions, 0 to 2, so position 3 is out of range. The table
    // gives them the numbers 7, 0 and 12, and service 1202 in position 2 is listed with 12. Empty
    // positions still get a line.
    QTest::newRow("hotel positions and LCN table")
        << QStringList{"--hotel"}
        << QList<Exchange>{{"SETFREECHANNEL 3, 3", "OK\r\n"},
                           {"SERVICEADDLCNTABLE 7, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0", "OK\r\n"},
                           {"SERVICEADD 2, 1202", "OK\r\n"},
                           {"SERVICEADD 3, 1201, 0", "ERROR 17\r\n"},
                           {"GETLISTCHANNEL",
                            "OK 3\r\n0, x, , 7, 0, 0\r\n0, x, , 0, 0, 1\r\n1202, T, Alpha Two, 12, 0, 2\r\n"},
                           {"SERVICERESETLCN", "OK\r\n"},
                           {"SERVICEADDLCNTABLE 7, 0, 12", "ERROR 99\r\n"},
                           {"GETFREECHANNEL", "OK 3, 3\r\n"}};
    // A mask can be set only once the service has been added. Mask 3 is listed; setting 255 takes
    // the entry out again, and the empty list answers ERROR 16.
    QTest::newRow("audio masks of a CAM slot")
        << QStringList{"--cam", "CAM"}
        << QList<Exchange>{{"GETLISTCHANNELAUDIO", "ERROR 16\r\n"},
                           {"SERVICEADDAUDIO 1203, 3", "ERROR 63\r\n"},
                           {"SERVICEADD 1203, 4, 1", "OK\r\n"},
                           {"SERVICEADDAUDIO 1203, 3", "OK\r\n"},
                           {"GETLISTCHANNELAUDIO", "OK 1\r\n0, 1203, 3\r\n"},
                           {"SERVICEADDAUDIO 1203, 255", "OK\r\n"},
                           {"GETLISTCHANNELAUDIO", "ERROR 16\r\n"},
                           {"CAMMODULEINFO", "OK 2, 1, 1024, 2, 1, 0, 1, 2, Standin CAM A\r\n"},
                           {"CAMMODULESUPPORT", "OK 3\r\n0B00\r\n0500\r\n0100\r\n"}};
    // Just below firmware 6 the set command refuses a slot index and GETMODE has two values. The
    // next row repeats this with 6.00, where the index is accepted and there are three values.
    QTest::newRow("CAM slot index from firmware 6")
        << QStringList{"--twin", "--cam", "CAMTWIN", "--fw", "5.99"}
        << QList<Exchange>{{"SETCAMWORKINGMODE 1, 2, 1, 2000, 100, 1000, 1000", "ERROR 99\r\n"},
                           {"SETCAMWORKINGMODE 2, 1, 2000, 100, 1000, 1000", "OK\r\n"},
                           {"GETCAMWORKINGMODE 0", "OK 2, 1, 2000, 100, 1000, 1000\r\n"},
                           {"GETMODE microchip", "OK 0, 0\r\n"},
                           {"SETMODE microchip, 1, 2, 0", "ERROR 99\r\n"},
                           {"SETMODE microchip, 1, 2", "OK\r\n"}};
    QTest::newRow("CAM working mode with slot index")
        << QStringList{"--twin", "--cam", "CAMTWIN", "--fw", "6.00"}
        << QList<Exchange>{{"SETCAMWORKINGMODE 1, 2, 0, 3000, 200, 500, 600", "OK\r\n"},
                           {"GETCAMWORKINGMODE 1", "OK 2, 0, 3000, 200, 500, 600\r\n"},
                           {"SETCAMWORKINGMODE 1, 3, 0, 3000, 200, 500, 600", "ERROR 17\r\n"},
                           {"GETMODE microchip", "OK 0, 0, 0\r\n"}};
    QTest::newRow("slot B of a one-slot box is refused")
        << QStringList{"--twin", "--cam", "CAM"} << QList<Exchange>{{"CAMMODULEINFO 1", "ERROR 99\r\n"}};
    // This row and the next two cover the three layouts of the NIT commands, two of them right at
    // the boundary: 6.12 refuses a name and 6.13 demands one.
    QTest::newRow("NIT up to 6.12") << QStringList{"--fw", "6.12"}
                                    << QList<Exchange>{{"SETNIT 1, 8572, 0, 1, Name", "ERROR 99\r\n"},
                                                       {"SETNIT 1, 8572, 0, 7", "OK\r\n"},
                                                       {"GETNIT", "OK 1, 8572, 0, 7, 318, 12289\r\n"}};
    // The name is the last parameter and may itself hold a comma: "North, Hall" comes back whole
    // and is not counted as two values.
    QTest::newRow("NIT with name above 6.12")
        << QStringList{"--fw", "6.13", "--twin"}
        << QList<Exchange>{{"SETNIT 1, 1, 8572, 0, 1", "ERROR 99\r\n"},
                           {"SETNIT 1, 1, 8572, 0, 1, North, Hall", "OK\r\n"},
                           {"GETNIT 1", "OK 1, 8572, 0, 1, 319, 12290, North, Hall\r\n"},
                           {"SETNIT 1, 2, 8572, 0, 1, X", "ERROR 17\r\n"}};
    QTest::newRow("NIT generator from 7.2")
        << QStringList{"--fw", "7.2"}
        << QList<Exchange>{{"SETNIT 100, 200, 300, 4, Hall", "OK\r\n"},
                           {"GETNIT", "OK 100, 200, 300, 4, Hall, 12289, 318\r\n"}};
    // Firmware 7.0 wants four values. After the accepted SETMODE, VERSION reports
    // REMULTIPLEXER_HOTEL and ENABLE although the box was started without --hotel.
    QTest::newRow("modes by firmware 7 and hotel switch")
        << QStringList{"--fw", "7.0"}
        << QList<Exchange>{{"SETMODE microchip, 0, 1, 1", "ERROR 99\r\n"},
                           {"SETMODE microchip, 0, 1, 1, 1", "OK\r\n"},
                           {"GETMODE microchip", "OK 0, 1, 1, 1\r\n"},
                           {"VERSION", "OK HALVORN, 5.10, 7.0, SB0001, SAT, NONE, DVB-T, FREE, "
                                       "REMULTIPLEXER_HOTEL, NOPASSWORD, ENABLE\r\n"}};
    // The first value of GETRESTOREPASSWORD turns from 0 to 1 with the successful sign-in and is
    // still 1 at the end. The new password contains a comma and is taken whole, after which the
    // old one is refused.
    QTest::newRow("password sign-in and restore")
        << QStringList{"--password", "s3cret", "--unlock-code", "9876", "--serial", "SB77"}
        << QList<Exchange>{
               {"GETRESTOREPASSWORD", "OK 0, 0, 857559\r\n"}, {"SETPASSWORD ", "ERROR 99\r\n"},
               {"VERIFYPASSWORD wrong", "ERROR 99\r\n"},      {"VERIFYPASSWORD s3cret", "OK\r\n"},
               {"GETRESTOREPASSWORD", "OK 1, 0, 857559\r\n"}, {"SETPASSWORD new, one", "OK\r\n"},
               {"VERIFYPASSWORD s3cret", "ERROR 99\r\n"},     {"SETRESTOREPASSWORD 1234", "ERROR 99\r\n"},
               {"SETRESTOREPASSWORD 9876", "OK\r\n"},         {"GETRESTOREPASSWORD", "OK 1, 0, 857559\r\n"}};
    QTest::newRow("free channels range") << QStringList{}
                                         << QList<Exchange>{{"SETFREECHANNEL 8, 4", "OK\r\n"},
                                                            {"GETFREECHANNEL", "OK 8, 4\r\n"},
                                                            {"SETFREECHANNEL 300, 4", "ERROR 17\r\n"},
                                                            {"SETFREECHANNEL 8", "ERROR 99\r\n"}};
}

void TestStandinBox::exchanges() {
    QFETCH(QStringList, options);
    QFETCH(QList<Exchange>, steps);
    // A new process for each row keeps settings of one row from reaching the next.
    Standin box;
    QVERIFY(box.start(options));
    Client client;
    QVERIFY(client.open(box.ptyPath()));
    for (const Exchange &step : steps) {
        // The expected reply tells how many lines to wait for. If a one-line error comes where a
        // list was expected, the step waits out the full limit before it fails.
        const QByteArray got = client.exchange(step.first, int(step.second.count("\r\n")));
        // The message names the command and the reply, since the row name alone would not tell
        // which step went wrong.
        QVERIFY2(got == step.second,
                 qPrintable(QString("%1 -> %2").arg(step.first, QString::fromLatin1(got))));
    }
}

// Changes settings of a running box and checks that the next VERSION shows them. The serial with a
// blank in it shows that the value runs to the end of the control line.
void TestStandinBox::setChangesProfile() {
    Standin box;
    QVERIFY(box.start({}));
    Client client;
    QVERIFY(client.open(box.ptyPath()));
    QVERIFY(box.control("set fw 6.12"));
    QVERIFY(box.control("set serial ABC 12"));
    QVERIFY(box.control("set devicecode 3"));
    QCOMPARE(client.exchange("VERSION"),
             QByteArray("OK HALVORN, 5.10, 6.12, ABC 12, SAT, NONE, DVB-T, FREE, REMULTIPLEXER, NOPASSWORD, "
                        "DISABLE, 3\r\n"));
    // A value that is no number and an unknown setting must not be acknowledged as given.
    QVERIFY(!box.control("set devicecode many"));
    QVERIFY(!box.control("set colour blue"));
}

void TestStandinBox::splitSendsChunks() {
    Standin box;
    QVERIFY(box.start({}));
    Client client;
    QVERIFY(client.open(box.ptyPath()));
    QVERIFY(box.control("split 4"));
    const QByteArray expected =
        "OK 7\r\n1201, T, Alpha One\r\n1202, T, Alpha Two\r\n1203, t, Alpha Cinema\r\n"
        "1204, R, Radio Alpha\r\n1205, r, Radio Gold\r\n1206, D, Alpha Guide\r\n"
        "1207, t, Alpha Sport HD\r\n";
    // The counter runs for the life of the client, so only the difference belongs to this reply.
    const int eventsBefore = client.readEvents();
    // Needs listExchange, because the count line can itself arrive in pieces and the number of
    // lines is known only when it is complete.
    QCOMPARE(client.listExchange("GETLISTTUNER"), expected);
    QVERIFY2(client.readEvents() - eventsBefore > 1, "the reply arrived in one piece");
    // The log shows the reply once, whole.
    const int tx = box.waitForLine("TX OK 7");
    QVERIFY(tx > 0);
    QVERIFY(box.lines()[tx].endsWith("Alpha Sport HD\\r\\n"));

    QVERIFY(box.control("split 0"));
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("OK 16, 16\r\n"));
}

void TestStandinBox::silentReadsButDoesNotAnswer() {
    Standin box;
    QVERIFY(box.start({"--silent"}));
    Client client;
    QVERIFY(client.open(box.ptyPath()));
    client.send("VERSION");
    QVERIFY(box.waitForLine("RX VERSION") > 0);
    // Gives a wrong reply time to arrive. Without running events the buffer would be empty
    // whatever the box sent.
    qvx::test::RunEventsFor(200);
    QVERIFY(client.buffer().isEmpty());
    for (const QString &l : box.lines())
        QVERIFY(!l.startsWith("TX"));

    // An answer to the earlier VERSION arriving during this exchange would be in the buffer too
    // and fail the comparison.
    QVERIFY(box.control("silent off"));
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("OK 16, 16\r\n"));
}

void TestStandinBox::errorInjection() {
    Standin box;
    // An injected error applies to a single command unless "always" is added, as the second
    // exchange shows.
    QVERIFY(box.start({"--error", "40"}));
    Client client;
    QVERIFY(client.open(box.ptyPath()));
    QCOMPARE(client.exchange("GETLISTCHANNEL"), QByteArray("ERROR 40\r\n"));
    // The refused command changed nothing; the next one is answered normally.
    QCOMPARE(client.exchange("SETFREECHANNEL 1, 2"), QByteArray("OK\r\n"));

    QVERIFY(box.control("error 64"));
    QCOMPARE(client.exchange("SETFREECHANNEL 5, 5"), QByteArray("ERROR 64\r\n"));
    // Still 1, 2: the command answered with ERROR 64 did not store its 5, 5.
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("OK 1, 2\r\n"));

    // Remains in force for one command after another until it is switched off.
    QVERIFY(box.control("error 7 always"));
    QCOMPARE(client.exchange("VERSION"), QByteArray("ERROR 7\r\n"));
    QCOMPARE(client.exchange("STATUS"), QByteArray("ERROR 7\r\n"));
    QVERIFY(box.control("error off"));
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("OK 1, 2\r\n"));
    QVERIFY(!box.control("error many"));

    // One command refused every time, by its first word; the others answered.
    QVERIFY(box.control("refuse GETFREECHANNEL 9"));
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("ERROR 9\r\n"));
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("ERROR 9\r\n"));
    QCOMPARE(client.exchange("SETFREECHANNEL 3, 4"), QByteArray("OK\r\n"));
    QVERIFY(box.control("refuse GETFREECHANNEL off"));
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("OK 3, 4\r\n"));
    QVERIFY(!box.control("refuse GETFREECHANNEL many"));
}

// Each row sends raw bytes with their own line ends, because send() would add a CR LF and hide the
// difference between the two modes.
void TestStandinBox::strictLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("strict");  // the strict box's answer
    QTest::addColumn<QByteArray>("lenient"); // with --lenient
    QTest::newRow("exact form") << QByteArray("SETFREECHANNEL 1, 2\r\n") << QByteArray("OK\r\n")
                                << QByteArray("OK\r\n");
    QTest::newRow("comma without blank")
        << QByteArray("SETFREECHANNEL 1,2\r\n") << QByteArray("ERROR 99\r\n") << QByteArray("OK\r\n");
    QTest::newRow("blank before comma")
        << QByteArray("SETFREECHANNEL 1 , 2\r\n") << QByteArray("ERROR 99\r\n") << QByteArray("OK\r\n");
    QTest::newRow("two blanks after the word")
        << QByteArray("SETFREECHANNEL  1, 2\r\n") << QByteArray("ERROR 99\r\n") << QByteArray("OK\r\n");
    QTest::newRow("trailing blank") << QByteArray("SETFREECHANNEL 1, 2 \r\n") << QByteArray("ERROR 99\r\n")
                                    << QByteArray("OK\r\n");
    // Even for a command without parameters the strict box refuses a blank after the word.
    QTest::newRow("word and blank alone")
        << QByteArray("GETFREECHANNEL \r\n") << QByteArray("ERROR 99\r\n") << QByteArray("OK 16, 16\r\n");
    // A lone LF or CR does not end a line: the two commands are one line the
    // strict box does not know; the lenient one answers both.
    QTest::newRow("lone LF") << QByteArray("GETFREECHANNEL\nGETFREECHANNEL\r\n") << QByteArray("ERROR 1\r\n")
                             << QByteArray("OK 16, 16\r\nOK 16, 16\r\n");
    QTest::newRow("lone CR") << QByteArray("GETFREECHANNEL\rGETFREECHANNEL\r\n") << QByteArray("ERROR 1\r\n")
                             << QByteArray("OK 16, 16\r\nOK 16, 16\r\n");
}

void TestStandinBox::strictLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, strict);
    QFETCH(QByteArray, lenient);
    const QByteArray strictAnswer = strict, lenientAnswer = lenient;
    // Both modes get the same bytes, each from a new box, so a value stored by one run cannot show
    // in the other.
    for (const bool lenientBox : {false, true}) {
        Standin box;
        QVERIFY(box.start(lenientBox ? QStringList{"--lenient"} : QStringList{}));
        Client client;
        QVERIFY(client.open(box.ptyPath()));
        const QByteArray expected = lenientBox ? lenientAnswer : strictAnswer;
        client.sendRaw(bytes);
        (void)qvx::test::WaitFor([&] { return client.buffer().count("\r\n") >= expected.count("\r\n"); },
                                 kWaitMs);
        qvx::test::RunEventsFor(50); // nothing more follows
        QCOMPARE(client.takeAll(), expected);
    }
    // A line that never ends is dropped, not kept without bound.
    Standin box;
    // This part needs a single strict box and runs once for every row.
    QVERIFY(box.start({}));
    Client client;
    QVERIFY(client.open(box.ptyPath()));
    client.sendRaw(QByteArray(6000, 'A'));
    QVERIFY(box.waitForLine("RX AAAA") > 0);
    QVERIFY(box.lines().last().contains("6000 bytes without CR LF, dropped"));
    // If the 6000 bytes were still held, this command would be appended to them and not be
    // recognised.
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("OK 16, 16\r\n"));
}

void TestStandinBox::garbleAndDelay() {
    Standin box;
    QVERIFY(box.start({}));
    Client client;
    QVERIFY(client.open(box.ptyPath()));

    QVERIFY(box.control("garble"));
    const QByteArray garbled = client.exchange("GETFREECHANNEL");
    // The spoilt reply still ends in CR LF, so exchange() returns at once and does not wait for
    // the limit. The next command shows that garbling applies to one reply only.
    QVERIFY2(garbled.endsWith("~#%\r\n") && garbled != "OK 16, 16\r\n", garbled.constData());
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("OK 16, 16\r\n"));

    QVERIFY(box.control("garble cut"));
    // The log already holds TX lines from the exchanges above, so the search has to start after
    // them.
    const int from = int(box.lines().size());
    // Uses send(), since exchange() would wait the full limit for a line end that does not come.
    client.send("GETFREECHANNEL");
    const int tx = box.waitForLine("TX ", from);
    QVERIFY(tx > 0);
    // "OK 16, 16" has nine characters, and the four of "OK 1" are half of it, rounded down.
    QCOMPARE(box.lines()[tx], QString("TX OK 1"));
    qvx::test::RunEventsFor(100);
    // Half the line and no line end: the rest never comes.
    QCOMPARE(client.takeAll(), QByteArray("OK 1"));

    QVERIFY(box.control("delay 600"));
    client.send("GETFREECHANNEL");
    // Well short of the 600 ms delay, so the reply must not be there yet.
    qvx::test::RunEventsFor(200);
    QVERIFY(client.buffer().isEmpty());
    QVX_TRY_COMPARE_WITH_TIMEOUT(client.buffer(), QByteArray("OK 16, 16\r\n"), kWaitMs);
}

void TestStandinBox::hangupRemovesDevice() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath("box-tty");
    Standin box;
    QVERIFY(box.start({"--link", link}));
    const QString path = box.ptyPath();
    // The link has to point at the announced device, as a program would be given the link and not
    // the changing device path.
    QCOMPARE(QFileInfo(link).symLinkTarget(), path);
    Client client;
    QVERIFY(client.open(link));
    QCOMPARE(client.exchange("GETFREECHANNEL"), QByteArray("OK 16, 16\r\n"));

    QVERIFY(box.control("hangup"));
    // readAvailable sets this when a read reports the end of the line, so events have to run until
    // then.
    QVX_TRY_VERIFY_WITH_TIMEOUT(client.hungUp(), kWaitMs);
    client.close();
    // isSymLink looks at the link itself, so a link left behind without a target would be noticed
    // as well.
    QVERIFY(!QFileInfo(link).isSymLink());
    Client late;
    QVERIFY(!late.open(path));

    // A new line comes up under a new announcement and the same link.
    const int from = int(box.lines().size());
    QVERIFY(box.control("reopen"));
    // Searching from the start would find the first announcement again and succeed before the new
    // line is up.
    QVERIFY(box.waitForLine("PTY ", from) > 0);
    Client again;
    QVERIFY(again.open(link));
    QCOMPARE(again.exchange("GETFREECHANNEL"), QByteArray("OK 16, 16\r\n"));
}

void TestStandinBox::comPortsFileKeepsOtherLines() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("comports.ini");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "; ports of this machine\n[Ports]\nCOM1=/dev/ttyUSB0\ncom3 = /dev/old\n\n[other]\nCOM3=keep\n");
    }
    Standin box;
    // start() returns at the PTY line and the file is read right after it, so the entry has to be
    // written before the announcement.
    QVERIFY(box.start({"--comports", file, "--com", "3"}));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Section and key match without regard to case: "com3 = /dev/old" is replaced in place as
    // COM3, while the comment, COM1, the blank line and the COM3 of the other section stay as they
    // were.
    QCOMPARE(QString::fromUtf8(f.readAll()), "; ports of this machine\n[Ports]\nCOM1=/dev/ttyUSB0\nCOM3=" +
                                                 box.ptyPath() + "\n\n[other]\nCOM3=keep\n");
    f.close();

    // A file without the section gets one.
    const QString fresh = dir.filePath("fresh.ini");
    Standin second;
    // The file does not exist yet and is created with only the section and the one entry.
    QVERIFY(second.start({"--comports", fresh, "--com", "12"}));
    QFile g(fresh);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(g.readAll()), "[ports]\nCOM12=" + second.ptyPath() + "\n");
}

// --services and --routed (and their control lines) give line-ups and output lists of any length, in id
// order, the routed ones taken from the start of the input that feeds the list.
void TestStandinBox::listsOfAnyLength() {
    Standin box;
    QVERIFY(box.start({"--twin", "--services", "300", "--routed", "200"}));
    Client client;
    QVERIFY(client.open(box.ptyPath()));
    auto lines = [&](const QByteArray &command) {
        // SkipEmptyParts drops the empty piece after the last CR LF. Element 0 is then the count
        // line and element n is entry n.
        return QString::fromLatin1(client.listExchange(command)).split("\r\n", Qt::SkipEmptyParts);
    };
    QStringList a = lines("GETLISTTUNER 0");
    QCOMPARE(a.size(), 301);
    QCOMPARE(a[0], QStringLiteral("OK 300"));
    QCOMPARE(a[1], QStringLiteral("1201, T, Alpha One"));
    // The seven built-in services keep their names, and from the eighth on they are numbered. Ids
    // are 1200 plus the position, so entry 300 is 1500; input B counts from 2200 in the same way.
    QCOMPARE(a[8], QStringLiteral("1208, T, Alpha 8"));
    QCOMPARE(a[300], QStringLiteral("1500, D, Alpha 300"));
    const QStringList b = lines("GETLISTTUNER 1");
    QCOMPARE(b.size(), 301);
    QCOMPARE(b[300], QStringLiteral("2500, D, Alpha 300 B"));
    // REMULTIPLEXER: output list 1 holds the first 200 services of input B, LCNs 1 to 200.
    const QStringList out = lines("GETLISTCHANNEL 1");
    QCOMPARE(out.size(), 201);
    QCOMPARE(out[1], QStringLiteral("2201, T, Alpha One B, 1, 0"));
    // Entry 200 of input B is 2200 + 200 = 2400, with LCN 200.
    QCOMPARE(out[200], QStringLiteral("2400, R, Alpha 200 B, 200, 0"));
    // Routing still works past the default capacity of 24.
    QCOMPARE(client.exchange("SERVICEADD 1, 2450, 7"), QByteArray("OK\r\n"));
    // The count line, the 200 routed services and the one just added. Service 2450 lies past 2400,
    // so it was not in the list before.
    QCOMPARE(lines("GETLISTCHANNEL 1").size(), 202);

    QVERIFY(box.control("set routed 0"));
    QCOMPARE(client.exchange("GETLISTCHANNEL 0"), QByteArray("ERROR 16\r\n"));
    QVERIFY(box.control("set services 0")); // the built-in line-up again
    // The count line and the seven built-in services.
    QCOMPARE(lines("GETLISTTUNER 0").size(), 8);
    // A number above the accepted range is refused and not cut down.
    QVERIFY(!box.control("set services 1001"));

    // Hotel: one line per position; the routed services fill the first positions.
    Standin hotel;
    QVERIFY(hotel.start({"--hotel", "--services", "40", "--routed", "40"}));
    Client hotelClient;
    QVERIFY(hotelClient.open(hotel.ptyPath()));
    const QStringList positions =
        QString::fromLatin1(hotelClient.listExchange("GETLISTCHANNEL")).split("\r\n", Qt::SkipEmptyParts);
    // The count line and 16 positions, although 40 services were to be routed; the list does not
    // grow past its positions.
    QCOMPARE(positions.size(), 17);
    // Positions count from 0, so the sixteenth service, 1216, is in position 15.
    QCOMPARE(positions[16], QStringLiteral("1216, T, Alpha 16, 0, 0, 15"));
}

// Runs under QCoreApplication, which has the event loop that the notifier and the process need and
// requires no display.
QTEST_GUILESS_MAIN(TestStandinBox)
#include "tst_standinbox.moc"
