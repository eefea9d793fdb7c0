#include "services/AccessTokenSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

namespace {

const QString kTokenTypeKey = QStringLiteral("services/tokenType");
const QString kTokenKey = QStringLiteral("services/token");

QString randomToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

} // namespace

AccessTokenSource &AccessTokenSource::instance()
{
    static AccessTokenSource source;
    return source;
}

void AccessTokenSource::currentToken(QString &tokenType, QString &token)
{
    QSettings settings;
    tokenType = settings.value(kTokenTypeKey, QStringLiteral("Bearer")).toString();
    token = settings.value(kTokenKey).toString();
    if (!token.isEmpty())
        return;
    settings.setValue(kTokenKey, randomToken());
    settings.sync();
    // The file now holds a secret: the user's eyes only.
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Another process may have stored its own first; theirs wins for both.
    // One that could not be stored is no token: the program and the
    // stand-in would each hold another.
    QSettings reread;
    token = settings.status() == QSettings::NoError ? reread.value(kTokenKey).toString() : QString();
}

void AccessTokenSource::requestToken(TokenCallback onToken, FailureCallback onFailure)
{
    QString tokenType;
    QString token;
    currentToken(tokenType, token);
    if (token.isEmpty()) {
        if (onFailure)
            onFailure(QCoreApplication::translate("QObject", "Authorization Failed"),
                      QCoreApplication::translate("QObject", "The settings file %1 cannot be written, so no access "
                                                             "token can be kept for the services; free some disk "
                                                             "space or make the file writable.")
                          .arg(QSettings().fileName()));
        return;
    }
    if (onToken)
        onToken(tokenType, token);
}
