/*
 * Settles on Chinese or English when the single instance is first asked for, and loads the
 * matching translators on request. The constructor reads a default-constructed QSettings, so the
 * application and organisation names must be set before the first call of instance(). A stored
 * setting and the system's own answers go through the same rule in resolveLanguage.
 */
#include "ui/AppLocale.h"

#include "resources/ResourcePaths.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <QWidget>

namespace {

bool startsWithZh(const QString &name)
{
    return name.startsWith(QLatin1String("zh"), Qt::CaseInsensitive);
}

} // namespace

AppLocale &AppLocale::instance()
{
    static AppLocale locale;
    return locale;
}

AppLocale::AppLocale()
{
    const QString setting = QSettings().value(QStringLiteral("uiLanguage")).toString();
    // The empty arguments are never read, because a non-empty setting decides alone.
    m_language = setting.isEmpty() ? detectSystemLanguage() : resolveLanguage(setting, {}, {});
}

AppLocale::Language AppLocale::resolveLanguage(const QString &setting, const QStringList &systemUiLanguages,
                                               const QString &systemLocaleName)
{
    if (!setting.isEmpty())
        return setting == QLatin1String("en") ? English : Chinese;
    // Only the first interface language counts: {"en-US", "zh-CN"} with the locale "zh_CN" fails
    // this test and still gives Chinese through the locale name below.
    if (!systemUiLanguages.isEmpty() && startsWithZh(systemUiLanguages.first()))
        return Chinese;
    return startsWithZh(systemLocaleName) ? Chinese : English;
}

AppLocale::Language AppLocale::detectSystemLanguage()
{
    const QLocale system = QLocale::system();
    return resolveLanguage(QString(), system.uiLanguages(), system.name());
}

void AppLocale::installTranslator(QCoreApplication *application)
{
    if (!application)
        return;
    if (!m_translator)
        m_translator = new QTranslator(this);
    if (!m_qtTranslator)
        m_qtTranslator = new QTranslator(this);
    // Removing both first keeps a repeated call from installing either one twice.
    QCoreApplication::removeTranslator(m_translator);
    QCoreApplication::removeTranslator(m_qtTranslator);
    if (m_language == English)
        return;
    // Qt's own texts (standard buttons, the colour dialog) come from Qt's
    // translations; without them they stay English beside ours.
    if (m_qtTranslator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                             QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qtTranslator);
    // Qt searches the latest installed translator first, so ours takes precedence over Qt's own.
    if (m_translator->load(resources::chineseTranslationPath()))
        QCoreApplication::installTranslator(m_translator);
}

void AppLocale::broadcastLanguageChange(QWidget *widget)
{
    if (!widget)
        return;
    // sendEvent delivers before it returns, so one event on the stack serves every widget.
    QEvent event(QEvent::LanguageChange);
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        QCoreApplication::sendEvent(child, &event);
    QCoreApplication::sendEvent(widget, &event);
}
