#include "api/DeviceKey.h"
#include "api/BodySignature.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarvik;

namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

} // namespace

// The first test vector of RFC 8032 (Ed25519): seed, public key, and the signature of the empty message.
TEST(DeviceKey, SignsAsEd25519Specifies) {
    const auto key =
        DeviceKey::fromSeed(QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->publicKey().toHex(), QByteArray("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"));
    EXPECT_EQ(
        key->sign({}).toHex(),
        QByteArray("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46"
                   "bd25bf5f0595bbe24655141438e7a100b"));
    EXPECT_FALSE(DeviceKey::fromSeed(QByteArray(31, 'x')));
}

TEST(DeviceKey, MadeOnceOwnerOnlyAndKeptAcrossLoads) {
    test::TempTree dir;
    const QString path = dir.path(QStringLiteral("data/Tarvik/device.key"));
    QString error;
    const auto first = DeviceKey::loadOrCreate(path, &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(QFile(path).size(), 32);
    EXPECT_EQ(modeOf(path), 0600u);
    const auto again = DeviceKey::loadOrCreate(path, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->publicKey(), first->publicKey());

    // Opened up by someone: the key stays, the file becomes owner-only again.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    const auto loose = DeviceKey::loadOrCreate(path, &error);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->publicKey(), first->publicKey());
    EXPECT_EQ(modeOf(path), 0600u);

    // A damaged file is kept aside and a new key takes its place.
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("short");
    damaged.close();
    const auto fresh = DeviceKey::loadOrCreate(path, &error);
    ASSERT_TRUE(fresh) << error.toStdString();
    EXPECT_NE(fresh->publicKey(), first->publicKey());
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".corrupt")));
    EXPECT_EQ(QFile(path).size(), 32);
}

TEST(BodySignature, CoversEveryFieldAndThePathInOneOrder) {
    // Keys in byte order, lengths in UTF-8 bytes, the signature field itself left out.
    EXPECT_EQ(bodySigningMessage("/p", {{"b", "2"}, {"a", QStringLiteral("é")}, {"bodysig", "zz"}}),
              QByteArray("tarvik-body-v1\n2:/p1:a2:\xc3\xa9"
                         "1:b1:2"));
    // The lengths keep values from running into the next key.
    EXPECT_NE(bodySigningMessage("/p", {{"a", "1b"}}), bodySigningMessage("/p", {{"a", "1"}, {"b", ""}}));

    const auto key = DeviceKey::fromSeed(QByteArray(32, '\x07'));
    Parameters fields{{"type", "1"}, {"totalscore", "12220"}, {"fr", "macOS"}};
    key->seal("/mac/score/info.ashx", fields);
    EXPECT_EQ(fields.value("pubkey"), QString::fromLatin1(key->publicKey().toHex()));
    EXPECT_TRUE(verifyBodySignature("/mac/score/info.ashx", fields, key->publicKey()));
    EXPECT_FALSE(verifyBodySignature("/mac/config/info.ashx", fields, key->publicKey()));
    Parameters changed = fields;
    changed["totalscore"] = "777777777777";
    EXPECT_FALSE(verifyBodySignature("/mac/score/info.ashx", changed, key->publicKey()));
    EXPECT_FALSE(
        verifyBodySignature("/mac/score/info.ashx", fields, DeviceKey::fromSeed(QByteArray(32, 'x'))->publicKey()));
}
