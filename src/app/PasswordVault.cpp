#include "app/PasswordVault.h"

#include "platform/WholeFile.h"

#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sodium.h>

namespace qvx {

namespace {
const QString kMark = QStringLiteral("enc1:");

bool sodiumReady() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

PasswordVault::PasswordVault(const QString &keyFile) : m_keyFile(keyFile) {}

QString PasswordVault::defaultKeyFile() {
    return platform::userSecretsFolder() + QStringLiteral("/remote-password.key");
}

bool PasswordVault::isProtected(const QString &stored) {
    return stored.startsWith(kMark);
}

bool PasswordVault::loadKey(QByteArray *key) const {
    // Only a regular file of exactly the key's size.
    QByteArray k;
    if (!platform::ReadWholeFile(m_keyFile, crypto_secretbox_KEYBYTES, &k) ||
        k.size() != crypto_secretbox_KEYBYTES)
        return false;
    *key = k;
    return true;
}

bool PasswordVault::loadOrCreateKey(QByteArray *key, QString *error) {
    if (loadKey(key))
        return true;
    if (QFileInfo::exists(m_keyFile)) {
        // A damaged key file is left for the user to look at; nothing new is
        // sealed with a key we could not keep.
        if (error)
            *error = Txt(msgtext::KeyFileDamaged).arg(m_keyFile);
        return false;
    }
    const QString dir = QFileInfo(m_keyFile).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = Txt(msgtext::CannotCreate).arg(dir);
        return false;
    }
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QByteArray k(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(k.data()));
    QSaveFile f(m_keyFile);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(k) != k.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *key = k;
    return true;
}

QString PasswordVault::protect(const QString &clear, QString *error) {
    if (clear.isEmpty())
        return QString();
    if (!sodiumReady()) {
        if (error)
            *error = Txt(msgtext::CryptoNotStarted);
        return QString();
    }
    QByteArray key;
    if (!loadOrCreateKey(&key, error))
        return QString();
    const QByteArray msg = clear.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(msg.constData()), msg.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), key.size());
    return kMark + QString::fromLatin1(out.toBase64());
}

QString PasswordVault::unprotect(const QString &stored, bool *ok) const {
    if (ok)
        *ok = true;
    if (!isProtected(stored))
        return stored;
    if (ok)
        *ok = false;
    if (!sodiumReady())
        return QString();
    const QByteArray box = QByteArray::fromBase64(stored.mid(kMark.size()).toLatin1());
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return QString();
    QByteArray key;
    if (!loadKey(&key))
        return QString();
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray clear(cipherLen - crypto_secretbox_MACBYTES, '\0');
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(clear.data()),
                                              nonce + crypto_secretbox_NONCEBYTES, cipherLen, nonce,
                                              reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), key.size());
    if (rc != 0)
        return QString();
    if (ok)
        *ok = true;
    return QString::fromUtf8(clear);
}

} // namespace qvx
