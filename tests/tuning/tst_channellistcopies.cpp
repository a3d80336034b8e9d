// The copies of the shipped channel lists in the config folder: made when
// missing, replaced by a newer shipped list only while the user never changed
// them, recognised by the checksum kept of the copy as shipped.
#include "TestSupport.h"
#include "tuning/ChannelListCopies.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace qvx;

namespace {
// Sets up a shipped folder and a config folder in a temporary home, runs RefreshChannelListCopies
// on them and checks the copy, the checksum file and the reported outcome. The rows of
// refresh_data describe the state before and after; refresh builds the first, compares with the
// second and then runs the call again to show that it settles. Qt calls init before every data
// row, so no row sees the files of another.
const QByteArray kNew = "[List]\n0146=Europe\n[0146]\n0=1\n1=C21,474.000,,,2\n";
// Differs from kNew only in the last digit of the channel line; length and layout are equal, so
// only the contents can tell the two apart.
const QByteArray kOld = "[List]\n0146=Europe\n[0146]\n0=1\n1=C21,474.000,,,1\n";
const QByteArray kEdited = "[List]\n0146=Europe\n0999=My region\n";
// Stands for a file or entry that does not exist. An empty array could not do this, because
// refresh takes an empty copy for a failed fixture.
const QByteArray kNone = "<none>";

// Lower-case hex; with two spaces, the file name and a newline it forms one line of
// channel-lists.sha256.
QByteArray sum(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}
// Gives an empty array when the file cannot be opened, which the first check in refresh turns into
// a failure of that row.
QByteArray earlierShippedTerrestrial() {
    QFile f(qEnvironmentVariable("QVX_SOURCE_DIR") + "/tests/tuning/data/terrestrial-earlier.ini");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestChannelListCopies : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refresh_data();
    void refresh();
    void otherFilesAndMissingShippedListsAreLeftAlone();

private:
    QString shippedDir() const { return m_home->path() + "/share"; }
    QString configDir() const { return m_home->path() + "/config"; }
    QString checksums() const { return test::readFile(configDir() + "/channel-lists.sha256"); }
    std::unique_ptr<test::TempHome> m_home;
};

void TestChannelListCopies::init() {
    m_home = std::make_unique<test::TempHome>();
    QDir().mkpath(shippedDir());
    QDir().mkpath(configDir());
}

void TestChannelListCopies::refresh_data() {
    QTest::addColumn<QByteArray>("copy");     // the copy before start-up, kNone for none
    QTest::addColumn<QByteArray>("recorded"); // the list whose checksum was kept, kNone for none
    QTest::addColumn<QByteArray>("copyAfter");
    QTest::addColumn<QByteArray>("recordedAfter");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("fresh install") << kNone << kNone << kNew << kNew << "copied";
    QTest::newRow("unchanged copy of an older list") << kOld << kOld << kNew << kNew << "replaced";
    // The kept checksum stays that of the old list. Recording the edited bytes instead would make
    // the edit look like an untouched copy at the next start.
    QTest::newRow("edited copy") << kEdited << kOld << kEdited << kOld << "kept";
    QTest::newRow("copy of unknown origin") << kEdited << kNone << kEdited << kNone << "kept";
    // Nothing is copied, yet the missing checksum is added, so that a later shipped list can
    // replace this copy.
    QTest::newRow("copy already current") << kNew << kNone << kNew << kNew << "";
    QTest::newRow("copy deleted by the user") << kNone << kOld << kNew << kNew << "copied";
    // Like the row of unknown origin this one has no checksum, but the contents are those of a
    // list shipped before, and that alone must allow the replacement.
    const QByteArray earlier = earlierShippedTerrestrial();
    QTest::newRow("list of an earlier version, no checksum kept")
        << earlier << kNone << kNew << kNew << "replaced";
}

void TestChannelListCopies::refresh() {
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, copyAfter);
    QFETCH(QByteArray, recordedAfter);
    QFETCH(QString, outcome);
    QVERIFY(!copy.isEmpty());
    test::writeFile(shippedDir() + "/terrestrial.ini", kNew);
    if (copy != kNone)
        test::writeFile(configDir() + "/terrestrial.ini", copy);
    if (recorded != kNone)
        test::writeFile(configDir() + "/channel-lists.sha256", sum(recorded) + "  terrestrial.ini\n");

    const ListCopyResult r = RefreshChannelListCopies(shippedDir(), configDir(), {"terrestrial.ini"});
    QCOMPARE(test::readFile(configDir() + "/terrestrial.ini").toUtf8(), copyAfter);
    QCOMPARE(checksums(), recordedAfter == kNone ? QString() : sum(recordedAfter) + "  terrestrial.ini\n");
    // The first list that is not empty names the outcome; an empty text means that the call
    // reported no action.
    const QString got = !r.Copied.isEmpty()       ? "copied"
                        : !r.Replaced.isEmpty()   ? "replaced"
                        : !r.KeptEdited.isEmpty() ? "kept"
                                                  : "";
    QCOMPARE(got, outcome);
    QVERIFY(r.Failed.isEmpty());

    // A second start changes nothing: an edited copy stays edited.
    const ListCopyResult again = RefreshChannelListCopies(shippedDir(), configDir(), {"terrestrial.ini"});
    QCOMPARE(test::readFile(configDir() + "/terrestrial.ini").toUtf8(), copyAfter);
    QVERIFY(again.Copied.isEmpty() && again.Replaced.isEmpty());
}

void TestChannelListCopies::otherFilesAndMissingShippedListsAreLeftAlone() {
    test::writeFile(shippedDir() + "/transponder.ini", kNew);
    test::writeFile(configDir() + "/terrestrial.ini", kEdited); // nothing shipped for it
    test::writeFile(configDir() + "/channel-lists.sha256", sum(kOld) + "  terrestrial.ini\n");
    const ListCopyResult r =
        RefreshChannelListCopies(shippedDir(), configDir(), {"transponder.ini", "terrestrial.ini"});
    QCOMPARE(r.Copied, QStringList{"transponder.ini"});
    QCOMPARE(test::readFile(configDir() + "/terrestrial.ini").toUtf8(), kEdited);
    // The entry for the list that was not shipped survives, and the new one stands after it
    // although transponder.ini was asked for first.
    QCOMPARE(checksums(), sum(kOld) + "  terrestrial.ini\n" + sum(kNew) + "  transponder.ini\n");
}

QTEST_GUILESS_MAIN(TestChannelListCopies)
#include "tst_channellistcopies.moc"
