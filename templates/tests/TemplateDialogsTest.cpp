/*
 * Drives the two naming dialogs, one for a template and one for a group, the way a user would: by
 * typing, pressing Return, clicking and resizing. The checks cover when Return confirms, how names
 * are trimmed, how the preview scales and how the texts change with the language. Dialogs are
 * shown before keys are sent, and tests that depend on focus or selection wait for it, because
 * both may arrive after show().
 */
#include "TemplateTestSupport.h"

#include "ui/AppLocale.h"
#include "resources/ResourcePaths.h"
#include "templates/EquationTemplateEditorDialog.h"
#include "templates/EquationTemplateGroupEditorDialog.h"
#include "templates/TemplateDialogParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Replaces the question whether an input method panel is open with a fixed answer for its
// lifetime. The probe is shared by the whole program, so the destructor clears it and later tests
// do not inherit the answer.
class InputMethodPanel
{
public:
    explicit InputMethodPanel(bool visible) { setInputMethodPanelProbe([visible] { return visible; }); }
    ~InputMethodPanel() { setInputMethodPanelProbe({}); }
};

} // namespace

TEST(TemplateDialogs, ReturnConfirmsUnlessAnInputMethodIsComposing)
{
    templateTestApplication();
    // New dialogs for each round, because a result of Accepted from the first round would
    // otherwise carry over into the second.
    for (const bool composing : {false, true}) {
        EquationTemplateEditorDialog dialog;
        EquationTemplateGroupEditorDialog groupDialog;
        InputMethodPanel panel(composing);
        for (QDialog *d : {static_cast<QDialog *>(&dialog), static_cast<QDialog *>(&groupDialog)}) {
            d->show();
            QLineEdit *field = d->findChild<QLineEdit *>();
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
            QTest::keyClicks(field, QStringLiteral("  name  "));
            QTest::keyClick(field, Qt::Key_Return);
            // While text is being composed, Return belongs to the input method: the dialog must
            // stay open and unconfirmed.
            EXPECT_EQ(d->result() == QDialog::Accepted, !composing) << composing;
            EXPECT_EQ(d->isVisible(), composing) << composing;
            // In the composing round the dialog is still open here. It is hidden so that the next
            // one can take the focus.
            d->hide();
        }
        // The spaces around the typed name are trimmed, and the name can be read in both rounds,
        // confirmed or not.
        EXPECT_EQ(dialog.templateName(), QStringLiteral("name"));
        EXPECT_EQ(groupDialog.groupName(), QStringLiteral("name"));
    }
}

TEST(TemplateDialogs, BlankNamesAreAcceptedAndComeBackEmpty)
{
    templateTestApplication();
    EquationTemplateEditorDialog dialog;
    dialog.setTemplateName(QStringLiteral("   "));
    dialog.show();
    dialog.confirmButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.templateName(), QString());
}

TEST(TemplateDialogs, ModifyShowsTheCurrentNameSelected)
{
    templateTestApplication();
    EquationTemplateEditorDialog dialog;
    dialog.setMode(1);
    dialog.setTemplateName(QStringLiteral("Old"));
    dialog.show();
    // With the old name selected, typing replaces it. Without the selection the result would be
    // something like "OldNew".
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.nameField()->selectedText() == QStringLiteral("Old"); }));
    QTest::keyClicks(dialog.nameField(), QStringLiteral("New"));
    EXPECT_EQ(dialog.templateName(), QStringLiteral("New"));
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("Modify"));
}

TEST(TemplateDialogs, PreviewFillsTheAreaKeepingTheAspectAndFollowsTheSize)
{
    templateTestApplication();
    EquationTemplateEditorDialog dialog;
    dialog.show();
    EXPECT_TRUE(dialog.previewLabel()->pixmap().isNull());

    QPixmap small(40, 10);
    small.fill(Qt::black);
    dialog.setPreviewImage(small);
    // A copy of the size, so it still holds the old value when the dialog has grown below.
    const QSize area = dialog.previewLabel()->size();
    QSize shown = dialog.previewLabel()->pixmap().size();
    EXPECT_TRUE(shown.width() == area.width() || shown.height() == area.height());
    // 40 by 10 is a ratio of 4. The tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0, 0.1);

    dialog.resize(800, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.previewLabel()->width() > area.width(); }));
    EXPECT_GT(dialog.previewLabel()->pixmap().width(), shown.width());

    EquationTemplateGroupEditorDialog groupDialog;
    // Equal minimum and maximum fix the size of the group dialog. The template dialog has to grow
    // with its preview, so 400 by 300 is only its lower bound.
    EXPECT_EQ(groupDialog.minimumSize(), QSize(400, 120));
    EXPECT_EQ(groupDialog.maximumSize(), QSize(400, 120));
    EXPECT_EQ(dialog.minimumSize(), QSize(400, 300));
}

TEST(TemplateDialogs, TextsFollowTheInterfaceLanguage)
{
    templateTestApplication();
    EquationTemplateEditorDialog dialog;
    EquationTemplateGroupEditorDialog groupDialog;
    // Set before the language changes: the translated title must still be the one for modifying,
    // not the one for adding.
    groupDialog.setMode(1);
    EXPECT_EQ(groupDialog.windowTitle(), QStringLiteral("Modify Formula Template Group"));
    EXPECT_EQ(dialog.nameField()->placeholderText(), QStringLiteral("Please input equation name ..."));

    QTranslator chinese;
    ASSERT_TRUE(chinese.load(resources::chineseTranslationPath()));
    QCoreApplication::installTranslator(&chinese);
    // The dialogs are told through this signal. No event loop runs before the checks, so the new
    // texts must be in place when the emit returns.
    emit AppLocale::instance().uiLanguageChanged();
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("添加"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(dialog.nameField()->placeholderText(), QStringLiteral("请输入公式名称..."));
    EXPECT_EQ(groupDialog.windowTitle(), QStringLiteral("修改公式模板分组"));
    // Puts the English texts back for the tests that follow, and the second signal makes the open
    // dialogs follow at once.
    QCoreApplication::removeTranslator(&chinese);
    emit AppLocale::instance().uiLanguageChanged();
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("Add"));
}
