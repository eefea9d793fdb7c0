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
    token = randomToken();
    settings.setValue(kTokenKey, token);
    settings.sync();
    // The file now holds a secret: the user's eyes only.
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Another process may have stored its own first; theirs wins for both.
    QSettings reread;
    const QString stored = reread.value(kTokenKey).toString();
    if (!stored.isEmpty())
        token = stored;
}

void AccessTokenSource::requestToken(TokenCallback onToken, FailureCallback onFailure)
{
    QString tokenType;
    QString token;
    currentToken(tokenType, token);
    if (token.isEmpty()) {
        if (onFailure)
            onFailure(QCoreApplication::translate("QObject", "Authorization Failed"),
                      QCoreApplication::translate("QObject", "No access token is available"));
        return;
    }
    if (onToken)
        onToken(tokenType, token);
}
