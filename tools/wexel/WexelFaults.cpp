/*
 * Turns fault settings given as text into members of WexelFaults and lists the accepted spellings.
 * Calls of add() build up: each accepted one sets its own member and leaves the others alone.
 */
#include "tools/wexel/WexelFaults.h"

bool WexelFaults::add(const QString &fault)
{
    const QString name = fault.section(QLatin1Char('='), 0, 0);
    const QString value = fault.section(QLatin1Char('='), 1);
    if (name == QLatin1String("slow")) {
        bool ok = false;
        // "slow=250" gives 250; "slow" alone, "slow=abc" and "slow=-5" return false.
        slowMs = value.toInt(&ok);
        return ok && slowMs >= 0;
    }
    struct Flag {
        const char *name;
        bool WexelFaults::*flag;
    };
    // Maps each name to the member it sets. A new flag needs a row here and an entry in names(),
    // which is a separate list.
    static const Flag flags[] = {
        {"drop-session", &WexelFaults::dropSession},   {"drop-render", &WexelFaults::dropRender},
        {"refuse-session", &WexelFaults::refuseSession}, {"silent-session", &WexelFaults::silentSession},
        {"bad-payload", &WexelFaults::badPayload},     {"missing-field", &WexelFaults::missingField},
        {"short-length", &WexelFaults::shortLength},   {"over-length", &WexelFaults::overLength},
        {"wrong-id", &WexelFaults::wrongMessageId},    {"unknown-frame", &WexelFaults::unknownFrame},
    };
    for (const Flag &f : flags) {
        // Flags take no value: "drop-render=1" is refused.
        if (name == QLatin1String(f.name) && value.isEmpty()) {
            this->*f.flag = true;
            return true;
        }
    }
    return false;
}

QStringList WexelFaults::names()
{
    return {QStringLiteral("slow=MS"),        QStringLiteral("drop-session"), QStringLiteral("drop-render"),
            QStringLiteral("refuse-session"), QStringLiteral("silent-session"), QStringLiteral("bad-payload"),
            QStringLiteral("missing-field"),  QStringLiteral("short-length"), QStringLiteral("over-length"),
            QStringLiteral("wrong-id"),       QStringLiteral("unknown-frame")};
}
