#include "templates/EquationTemplateGroupEditorDialog.h"

#include "app/shell/AppLocale.h"
#include "templates/TemplateDialogParts.h"

#include <QEvent>
#include <QHBoxLayout>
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
    setObjectName(QStringLiteral("equationTemplateGroupEditorDialog"));
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(400, 120);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QDialog#equationTemplateGroupEditorDialog { background: #ffffff; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 15, 50, 16);
    layout->setSpacing(12);
    m_nameField = new EquationTemplateGroupNameField(this);

    auto *buttonRow = new QWidget(this);
    buttonRow->setFixedHeight(36);
    buttonRow->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch();
    m_cancelButton =
        createDialogButton(buttonRow, QString(), QStringLiteral("equationTemplateGroupEditorCancelButton"), false);
    m_confirmButton =
        createDialogButton(buttonRow, QString(), QStringLiteral("equationTemplateGroupEditorConfirmButton"), true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_confirmButton);

    layout->addWidget(m_nameField, 0);
    layout->addWidget(buttonRow, 0);

    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_nameField, &QLineEdit::returnPressed, this, [this] {
        if (!inputMethodPanelVisible())
            m_confirmButton->click();
    });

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
