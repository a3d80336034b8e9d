// Keeps the remote server's password out of config.ini in the clear: it is
// stored sealed with a random key that lives in a separate, owner-only file
// in the user's own settings folder.
#pragma once

#include <QString>

namespace qvx {

class PasswordVault {
public:
    // keyFile: where the key is kept (created on first protect()).
    explicit PasswordVault(const QString &keyFile);

    static QString defaultKeyFile();

    // "enc1:" followed by base64 of nonce and sealed text. An empty password
    // stays empty. Returns an empty text when no key can be made or kept.
    QString protect(const QString &clear, QString *error = nullptr);

    // A protected value is opened; a value without the mark is a clear
    // password from an older file and is returned as it is. A protected value
    // that cannot be opened (key lost or changed, text damaged) gives an empty
    // password and *ok false.
    QString unprotect(const QString &stored, bool *ok = nullptr) const;

    static bool isProtected(const QString &stored);

private:
    bool loadKey(QByteArray *key) const;
    bool loadOrCreateKey(QByteArray *key, QString *error);
    QString m_keyFile;
};

} // namespace qvx
