/*
 * Tests the language choice at two levels: the rule itself, as a function of its inputs, and the
 * whole start-up in a separate probe process. The start-up result depends on the environment and
 * the settings file, so each case gets a new process with a sandbox of its own. Between the two,
 * one test checks that a language-change event reaches nested widgets.
 */
#include "ui/AppLocale.h"
#include "ui/tests/ProcessSandbox.h"
#include "ui/tests/TestApplication.h"

#include <QEvent>
#include <QWidget>

#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(AppLocale, SettingDecidesElseSystemLanguage)
{
    struct Case
    {
        const char *setting;
        QStringList uiLanguages;
        const char *localeName;
        AppLocale::Language expected;
    };
    // A non-empty setting decides alone, and only the exact "en" gives English: "EN" and "en_US"
    // give Chinese even on an English system. An empty setting defers to the first interface
    // language, whatever its case, so "en-US" before "zh-CN" gives English. The locale name counts
    // only when that list is empty.
    const Case cases[] = {
        {"en", {"zh-Hans-CN"}, "zh_CN", AppLocale::English},
        {"EN", {"en-US"}, "en_US", AppLocale::Chinese},
        {"en_US", {"en-US"}, "en_US", AppLocale::Chinese},
        {"zh", {"en-US"}, "en_US", AppLocale::Chinese},
        {"", {"zh-Hans-CN"}, "en_US", AppLocale::Chinese},
        {"", {"ZH-tw"}, "en_US", AppLocale::Chinese},
        {"", {"en-US"}, "en_US", AppLocale::English},
        {"", {}, "zh_TW", AppLocale::Chinese},
        {"", {"en-US", "zh-CN"}, "en_US", AppLocale::English},
        {"", {}, "C", AppLocale::English},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " / " + c.localeName);
        EXPECT_EQ(AppLocale::resolveLanguage(QLatin1String(c.setting), c.uiLanguages, QLatin1String(c.localeName)),
                  c.expected);
    }
}

// Records the language-change events it receives, in arrival order.
class LanguageEventLog : public QWidget
{
public:
    LanguageEventLog(QWidget *parent, QStringList *log, const QString &name)
        : QWidget(parent), m_log(log), m_name(name)
    {
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            *m_log << m_name;
        QWidget::changeEvent(event);
    }

private:
    QStringList *m_log;
    QString m_name;
};

TEST(AppLocale, LanguageChangeReachesEveryWidget)
{
    // Qt needs the application object before the first widget is built.
    testApplication();
    // Declared before the widgets so that it outlives them, as each keeps a bare pointer to it.
    QStringList log;
    LanguageEventLog top(nullptr, &log, QStringLiteral("top"));
    auto *child = new LanguageEventLog(&top, &log, QStringLiteral("child"));
    // Owned by its parent, so destroying top removes the whole chain.
    new LanguageEventLog(child, &log, QStringLiteral("grandchild"));
    AppLocale::broadcastLanguageChange(nullptr);
    AppLocale::broadcastLanguageChange(&top);
    // Every widget retranslates (Qt passes the event on to children as well,
    // so inner widgets may see it more than once).
    EXPECT_TRUE(log.contains(QStringLiteral("top")));
    EXPECT_TRUE(log.contains(QStringLiteral("child")));
    EXPECT_TRUE(log.contains(QStringLiteral("grandchild")));
}

// Runs the language choice in a fresh process, as the program does at start.
QStringList probe(const char *setting, const char *systemLocale, const QStringList &messages)
{
    ProcessSandbox sandbox;
    // A null setting writes no settings file, which leaves the choice to the system locale.
    if (setting)
        sandbox.setUiLanguage(QLatin1String(setting));
    QProcessEnvironment env = sandbox.environment();
    // An inherited LANGUAGE could take precedence over the locale set below.
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(systemLocale));
    env.insert(QStringLiteral("LANG"), QLatin1String(systemLocale));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TQ_LOCALE_PROBE), messages);
    // A probe that cannot start or runs past 30 seconds gives an empty list, which the caller's
    // line count then reports.
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(AppLocale, ChoiceAtStartAndTheShellTextsItBrings)
{
    // Context and source text alternate. The probe prints one line per pair, so these 8 pairs must
    // stay in the same order as the 8 texts in each list below.
    const QStringList messages = {
        "TarvequilloQuestionDialog", "Yes",
        "TarvequilloAlertDialog", "OK",
        "EquationModeSwitchBar", "Express LaTeX",
        "QObject", "Cannot display PDF preview (%1 bytes).",
        "TarvequilloSearchField", "Search ...",
        "EquationEditorWindow", "Tarvequillo",
        // Qt's own texts: standard buttons and the colour dialog.
        "QPlatformTheme", "&Yes",
        "QColorDialog", "Select Color",
    };
    const QStringList english = {"Yes", "OK", "Express LaTeX", "Cannot display PDF preview (%1 bytes).",
                                 "Search ...", "Tarvequillo", "&Yes", "Select Color"};
    // The search placeholder and the program name are expected to read the same in both languages.
    const QStringList chinese = {"是", "知道了", "LaTeX 即时渲染", "无法显示 PDF 预览（%1 字节）。",
                                 "Search ...", "Tarvequillo", "是(&Y)", "选择颜色"};
    struct Case
    {
        const char *setting;
        const char *systemLocale;
        const char *language;
        const QStringList *texts;
    };
    const Case cases[] = {
        {"en", "zh_CN.UTF-8", "en", &english},
        {"zh", "en_US.UTF-8", "zh", &chinese},
        {"EN", "en_US.UTF-8", "zh", &chinese},
        {nullptr, "zh_CN.UTF-8", "zh", &chinese},
        {nullptr, "en_US.UTF-8", "en", &english},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(none)") + " on " + c.systemLocale);
        const QStringList lines = probe(c.setting, c.systemLocale, messages);
        // The language line plus 8 texts make 9 lines. This has to stop the test on a mismatch,
        // because front() needs a non-empty list.
        ASSERT_EQ(lines.size(), 1 + c.texts->size()) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.front().toStdString(), c.language);
        EXPECT_EQ(lines.mid(1), *c.texts);
    }
}

} // namespace
