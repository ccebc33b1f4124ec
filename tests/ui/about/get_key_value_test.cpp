// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/about/fake_registry.h"
#include "ui/about/sys_info.h"

#include <QtTest>

using gdx::ui::FlagFalse;
using gdx::ui::FlagTrue;
using gdx::ui::GetKeyValue;
using gdx::ui::RegistryRoot;
using gdx::ui::test::FakeRegistry;

namespace {

// Checks how GetKeyValue turns stored registry bytes into text, and that it closes what it opens.
// The tests put one value into a FakeRegistry, run the lookup, and then read the result flag,
// KeyVal and the fake's records. KeyVal mostly starts with a marker text, so a value left alone
// can be told from one that was emptied. Opening and closing are judged by the fake's counters,
// also when the lookup ends in an exception.
const QString kKey = QStringLiteral("SOFTWARE\\Vendor\\Tool");
const QString kValue = QStringLiteral("PATH");

// Takes unsigned bytes so that values such as 0xff can be listed without a narrowing error, then
// casts each to the char that QByteArray holds.
QByteArray Bytes(std::initializer_list<unsigned char> bytes)
{
    QByteArray out;
    for (unsigned char b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

}  // namespace

class GetKeyValueTest : public QObject {
    Q_OBJECT
private slots:
    void readsByTypeAndClosingNul_data();
    void readsByTypeAndClosingNul();
    void missingKeyOrValueFailsEmpty_data();
    void missingKeyOrValueFailsEmpty();
    void zeroSizeRaisesAndClosesKey();
    void layerExceptionStillClosesKey();
    void queriesIntoClearedBufferOf1024();
};

// A value that can be read comes back by its type; the key is closed afterwards.
void GetKeyValueTest::readsByTypeAndClosingNul_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("misreportSize");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("keyVal");

    // Exactly the size of the lookup's buffer: 1024 bytes fit, and one more is refused by the
    // fake.
    const QByteArray full(1024, 'x');
    // The length is given so that the NUL counts: 13 characters and the NUL make 14 bytes.
    QTest::newRow("text with closing NUL drops it")
        << 1u << QByteArray("/usr/bin/tool\0", 14) << false << int(FlagTrue) << "/usr/bin/tool";
    QTest::newRow("text without NUL comes back whole")
        << 1u << QByteArray("/usr/bin/tool") << false << int(FlagTrue) << "/usr/bin/tool";
    // Four bytes go in and three characters come out, the last of them a NUL.
    QTest::newRow("only the last of two NULs is dropped")
        << 1u << QByteArray("ab\0\0", 4) << false << int(FlagTrue) << QString::fromLatin1("ab\0", 3);
    QTest::newRow("a lone NUL is empty text") << 1u << QByteArray("\0", 1) << false << int(FlagTrue) << "";
    // The two bytes c3 a9 become one character, so 15 bytes give 14 characters.
    QTest::newRow("UTF-8 path decoded") << 1u << QByteArray("/opt/caf\xc3\xa9/info\0", 15) << false
                                        << int(FlagTrue) << QStringLiteral("/opt/caf\u00e9/info");
    QTest::newRow("exactly 1024 bytes are read")
        << 1u << full << false << int(FlagTrue) << QString::fromLatin1(full);
    QTest::newRow("1025 bytes are not read") << 1u << QByteArray(1025, 'x') << false << int(FlagFalse) << "";
    // The fake reports 1025 bytes for the 1024-byte buffer. Believing it would mean reading past
    // the end, so the lookup has to fail.
    QTest::newRow("a layer claiming more than the buffer fails")
        << 1u << QByteArray("abc") << true << int(FlagFalse) << "";
    // The lowest byte comes first: 0x39 is 57, 0x30 times 256 is 12288, together 12345.
    QTest::newRow("number as decimal text")
        << 4u << Bytes({0x39, 0x30, 0x00, 0x00}) << false << int(FlagTrue) << "12345";
    // The last byte weighs 2 to the power 24, which is 16777216; read the other way round it would
    // be 1.
    QTest::newRow("number bytes are little-endian")
        << 4u << Bytes({0x00, 0x00, 0x00, 0x01}) << false << int(FlagTrue) << "16777216";
    // Read as a signed number these bytes would give -1.
    QTest::newRow("number is unsigned")
        << 4u << Bytes({0xff, 0xff, 0xff, 0xff}) << false << int(FlagTrue) << "4294967295";
    // Types other than 1 and 4 still count as found, but KeyVal keeps the text it had before the
    // call.
    QTest::newRow("other type keeps KeyVal") << 3u << Bytes({0x01, 0x02}) << false << int(FlagTrue) << "kept";
    QTest::newRow("expandable text is another type too")
        << 2u << QByteArray("%HOME%\0", 7) << false << int(FlagTrue) << "kept";
}

void GetKeyValueTest::readsByTypeAndClosingNul()
{
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, misreportSize);
    QFETCH(int, result);
    QFETCH(QString, keyVal);

    FakeRegistry registry;
    registry.Set(kKey, kValue, {type, data, false, misreportSize});
    QString KeyVal = QStringLiteral("kept");
    QCOMPARE(int(GetKeyValue(registry, RegistryRoot::LocalMachine, kKey, kValue, KeyVal)), result);
    QCOMPARE(KeyVal, keyVal);
    // One open, nothing left open and no stray close together mean that the key was closed exactly
    // once.
    QCOMPARE(registry.openedKeys.size(), 1);
    QCOMPARE(registry.stillOpen, 0);
    QCOMPARE(registry.strayCloses, 0);
}

void GetKeyValueTest::missingKeyOrValueFailsEmpty_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("opens");

    // The key never opens, so any close would be counted as stray.
    QTest::newRow("no such key") << QStringLiteral("SOFTWARE\\Other") << kValue << 0;
    // Here the key does open and only the query fails, so it must still be closed.
    QTest::newRow("no such value") << kKey << QStringLiteral("MSINFO") << 1;
}

// A failed lookup empties KeyVal and closes only a key it really opened.
void GetKeyValueTest::missingKeyOrValueFailsEmpty()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, opens);

    FakeRegistry registry;
    registry.Set(kKey, kValue, {1, QByteArray("x\0", 2)});
    QString KeyVal = QStringLiteral("old");
    QCOMPARE(GetKeyValue(registry, RegistryRoot::LocalMachine, key, value, KeyVal), FlagFalse);
    QVERIFY(KeyVal.isEmpty());
    QCOMPARE(registry.openedKeys.size(), opens);
    QCOMPARE(registry.stillOpen, 0);
    QCOMPARE(registry.strayCloses, 0);
}

// A zero-byte value has no last byte to test: the lookup stops with an error.
void GetKeyValueTest::zeroSizeRaisesAndClosesKey()
{
    FakeRegistry registry;
    registry.Set(kKey, kValue, {1, QByteArray()});
    QString KeyVal = QStringLiteral("old");
    // KeyVal is not compared afterwards; the test asks only for the error type and the closed key.
    QVERIFY_THROWS_EXCEPTION(
        gdx::ui::EmptyRegistryValue, GetKeyValue(registry, RegistryRoot::LocalMachine, kKey, kValue, KeyVal));
    QCOMPARE(registry.openedKeys.size(), 1);
    QCOMPARE(registry.stillOpen, 0);
}

void GetKeyValueTest::layerExceptionStillClosesKey()
{
    FakeRegistry registry;
    FakeRegistry::Value value;
    // The fake throws before it looks at the size, so the empty data of this value plays no part.
    value.throwOnQuery = true;
    registry.Set(kKey, kValue, value);
    QString KeyVal;
    // The layer's own exception must reach the caller, with the key closed on the way out.
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error, GetKeyValue(registry, RegistryRoot::LocalMachine, kKey, kValue, KeyVal));
    QCOMPARE(registry.stillOpen, 0);
}

// Short values rely on the rest of the buffer reading as NUL.
void GetKeyValueTest::queriesIntoClearedBufferOf1024()
{
    FakeRegistry registry;
    // Only one of the number's four bytes is stored. The other three come from the cleared buffer,
    // so 07 00 00 00 reads as 7; leftover bytes would change the number.
    registry.Set(kKey, kValue, {4, Bytes({0x07})});
    QString KeyVal;
    QCOMPARE(GetKeyValue(registry, RegistryRoot::LocalMachine, kKey, kValue, KeyVal), FlagTrue);
    QCOMPARE(registry.lastBufferSize, std::size_t {1024});
    QVERIFY(registry.lastBufferWasClear);
    QCOMPARE(KeyVal, QStringLiteral("7"));
}

int RunGetKeyValueTests(int argc, char** argv)
{
    GetKeyValueTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "get_key_value_test.moc"
