#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The access token of the token-authorised services, from the settings
// "services/tokenType" (default "Bearer") and "services/token". Without a
// token it makes a random one and stores it, with the settings file readable
// by the user only; the loopback stand-in reads the same settings, so
// whichever of the two starts first makes it. Main thread only.
class AccessTokenSource : public QObject
{
    Q_OBJECT
public:
    using TokenCallback = std::function<void(const QString &tokenType, const QString &token)>;
    using FailureCallback = std::function<void(const QString &title, const QString &text)>;

    static AccessTokenSource &instance();

    // Calls onToken with the token, or onFailure when there is none to give.
    void requestToken(TokenCallback onToken, FailureCallback onFailure);

    // The stored token type and token, making the token when there is none.
    static void currentToken(QString &tokenType, QString &token);

private:
    AccessTokenSource() = default;
};
