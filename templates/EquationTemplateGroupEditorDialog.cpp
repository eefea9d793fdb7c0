/*
 * Builds the small dialog from the shared parts in TemplateDialogParts and keeps its texts in step
 * with mode and language. The texts are written in retranslateUi(), which the constructor,
 * setMode(), the language signal and a LanguageChange event lead to. Key presses are offered to
 * the name field's composing handler first and reach QDialog only if it does not take them.
 */
#include "templates/EquationTemplateGroupEditorDialog.h"

#include "ui/AppLocale.h"
#include "templates/TemplateDialogParts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class EquationTemplateGroupNameField : public TemplateNameField
{
public:
    explicit EquationTemplateGroupNameField(QWidget *parent)
        : TemplateNameField(QStringLiteral("equationTemplateGroupNameField"), parent)
    {
    }
};

} // namespace

EquationTemplateGroupEditorDialog::EquationTemplateGroupEditorDialog(QWidget *parent)
    : QDialog(parent)
{
    QVBoxLayout *layout = setUpNameDialog(this, QStringLiteral("equationTemplateGroupEditorDialog"));
    setFixedSize(400, 120);
    m_nameField = new EquationTemplateGroupNameField(this);

    const NameDialogButtons buttons =
        createNameDialogButtons(this, m_nameField, QStringLiteral("equationTemplateGroupEditorCancelButton"),
                                QStringLiteral("equationTemplateGroupEditorConfirmButton"));
    m_cancelButton = buttons.cancel;
    m_confirmButton = buttons.confirm;

    layout->addWidget(m_nameField, 0);
    layout->addWidget(buttons.row, 0);

    // Needs the field and both buttons, so it runs after they are set.
    retranslateUi();
    connect(&AppLocale::instance(), &AppLocale::uiLanguageChanged, this,
            &EquationTemplateGroupEditorDialog::retranslateUi);
}

void EquationTemplateGroupEditorDialog::setMode(int mode)
{
    m_mode = mode;
    retranslateUi();
}

void EquationTemplateGroupEditorDialog::setGroupName(const QString &name)
{
    m_nameField->setText(name);
}

QString EquationTemplateGroupEditorDialog::groupName() const
{
    // "  Area " comes back as "Area"; spaces alone give an empty string, which is not refused
    // here.
    return m_nameField->text().trimmed();
}

void EquationTemplateGroupEditorDialog::retranslateUi()
{
    setWindowTitle(m_mode == 0 ? tr("Add Formula Template Group") : tr("Modify Formula Template Group"));
    setPlaceholderUnlessComposing(m_nameField, tr("Please input equation group name ..."));
    m_cancelButton->setText(tr("Cancel"));
    m_confirmButton->setText(m_mode == 0 ? tr("Add") : tr("Modify"));
}

void EquationTemplateGroupEditorDialog::keyPressEvent(QKeyEvent *event)
{
    // A key taken here must not go on: QDialog acts on Enter and Escape itself.
    if (routeKeyToComposingField(this, m_nameField, event))
        return;
    QDialog::keyPressEvent(event);
}

void EquationTemplateGroupEditorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    focusNameFieldLater(this, m_nameField);
}

void EquationTemplateGroupEditorDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}
