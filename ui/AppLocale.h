#pragma once

#include <QObject>
#include <QStringList>

class QCoreApplication;
class QTranslator;
class QWidget;

// The interface language, settled once on first use from the "uiLanguage"
// setting or, without one, from the system locale. English texts are the
// sources in the code; Chinese comes from the compiled translation.
class AppLocale : public QObject
{
    Q_OBJECT
public:
    enum Language : qint32 { Chinese = 0, English = 1 };

    static AppLocale &instance();

    bool isChinese() const { return m_language == Chinese; }
    Language language() const { return m_language; }

    // Installs the Chinese translators, ours and Qt's own, on the application
    // (never twice), or removes them when English applies. A null application is ignored.
    void installTranslator(QCoreApplication *application);

    // Sends QEvent::LanguageChange to every widget below the given one, then to it.
    static void broadcastLanguageChange(QWidget *widget);

    // The rule behind the choice: "en" gives English, any other setting
    // Chinese, no setting the system's interface language or locale name.
    static Language resolveLanguage(const QString &setting, const QStringList &systemUiLanguages,
                                    const QString &systemLocaleName);

signals:
    // Declared for panels that retranslate; the language never changes at run time.
    void uiLanguageChanged();

private:
    AppLocale();
    static Language detectSystemLanguage();

    Language m_language = Chinese;
    QTranslator *m_translator = nullptr;
    QTranslator *m_qtTranslator = nullptr;
};
