/*
 * Builds a dialog for naming an equation template, with a preview that follows the window's size.
 * The constructor creates the name field, preview and buttons, and one method fills in all texts,
 * again whenever the mode or the language changes. The preview image is kept at its original size
 * and scaled anew when it is set and on each show and resize. A caller sets the mode, name and
 * image, and reads the trimmed name back.
 */
#include "templates/EquationTemplateEditorDialog.h"

#include "ui/AppLocale.h"
#include "templates/TemplateDialogParts.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class EquationTemplateNameField : public TemplateNameField
{
public:
    explicit EquationTemplateNameField(QWidget *parent)
        : TemplateNameField(QStringLiteral("equationTemplateNameField"), parent)
    {
    }
};

} // namespace

EquationTemplateEditorDialog::EquationTemplateEditorDialog(QWidget *parent)
    : QDialog(parent)
{
    QVBoxLayout *layout = setUpNameDialog(this, QStringLiteral("equationTemplateEditorDialog"));
    setWindowTitle(QString());
    resize(400, 300);
    setMinimumSize(400, 300);

    // Created before the buttons, because createNameDialogButtons takes it as an argument.
    m_nameField = new EquationTemplateNameField(this);

    m_previewHost = new QFrame(this);
    m_previewHost->setObjectName(QStringLiteral("equationTemplatePreviewHost"));
    m_previewHost->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this one frame, so the transparent background does not spread to the
    // label inside it.
    m_previewHost->setStyleSheet(
        QStringLiteral("QFrame#equationTemplatePreviewHost {  background: transparent;  border: none;}"));
    m_previewHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *hostLayout = new QVBoxLayout(m_previewHost);
    hostLayout->setContentsMargins(8, 8, 8, 8);
    hostLayout->setSpacing(0);
    m_previewLabel = new QLabel(m_previewHost);
    m_previewLabel->setAlignment(Qt::AlignCenter);
    // Scaling is left to updatePreview, which keeps the proportions; the label's own scaling would
    // stretch the image to fill it.
    m_previewLabel->setScaledContents(false);
    m_previewLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Small minimum: the label must not grow with the pixmap it shows.
    m_previewLabel->setMinimumSize(1, 1);
    m_previewLabel->setAttribute(Qt::WA_StyledBackground, true);
    m_previewLabel->setAutoFillBackground(true);
    m_previewLabel->setStyleSheet(QStringLiteral("background: #ffffff;"));
    hostLayout->addWidget(m_previewLabel, 1);

    const NameDialogButtons buttons =
        createNameDialogButtons(this, m_nameField, QStringLiteral("equationTemplateEditorCancelButton"),
                                QStringLiteral("equationTemplateEditorConfirmButton"));
    m_cancelButton = buttons.cancel;
    m_confirmButton = buttons.confirm;

    layout->addWidget(m_nameField, 0);
    layout->addWidget(m_previewHost, 1);
    layout->addWidget(buttons.row, 0);

    // Comes after the field and the buttons exist, since it uses their pointers without a check.
    retranslateUi();
    connect(&AppLocale::instance(), &AppLocale::uiLanguageChanged, this,
            &EquationTemplateEditorDialog::retranslateUi);
}

void EquationTemplateEditorDialog::setMode(int mode)
{
    m_mode = mode;
    retranslateUi();
}

void EquationTemplateEditorDialog::setPreviewImage(const QPixmap &pixmap)
{
    // The original is kept because each new size is scaled from it. Scaling the last result again
    // would lose detail with every resize.
    m_previewPixmap = pixmap;
    updatePreview();
}

void EquationTemplateEditorDialog::setTemplateName(const QString &name)
{
    m_nameField->setText(name);
}

QString EquationTemplateEditorDialog::templateName() const
{
    // A name made only of blanks comes back as an empty string.
    return m_nameField->text().trimmed();
}

void EquationTemplateEditorDialog::retranslateUi()
{
    setWindowTitle(QString());
    setPlaceholderUnlessComposing(m_nameField, tr("Please input equation name ..."));
    m_cancelButton->setText(tr("Cancel"));
    // Mode 0 stands for adding; every other value shows the text for modifying.
    m_confirmButton->setText(m_mode == 0 ? tr("Add") : tr("Modify"));
}

void EquationTemplateEditorDialog::updatePreview()
{
    if (!m_previewLabel)
        return;
    if (m_previewPixmap.isNull()) {
        m_previewLabel->clear();
        return;
    }
    const QSize area = m_previewLabel->size();
    // Before the layout has run the label can be as small as its 1 × 1 minimum, and then the
    // pixmap is set unscaled. Otherwise it is fitted inside the area: an 800 × 400 image in a 380
    // × 200 label becomes 380 × 190.
    if (area.width() > 2 && area.height() > 2)
        m_previewLabel->setPixmap(m_previewPixmap.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_previewLabel->setPixmap(m_previewPixmap);
}

void EquationTemplateEditorDialog::keyPressEvent(QKeyEvent *event)
{
    // A key taken by the field during text composition must not reach QDialog, where Enter or
    // Escape could close the dialog.
    if (routeKeyToComposingField(this, m_nameField, event))
        return;
    QDialog::keyPressEvent(event);
}

void EquationTemplateEditorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The image may have been set while the dialog was hidden and the label did not yet have its
    // real size, so it is fitted again here.
    updatePreview();
    focusNameFieldLater(this, m_nameField);
}

void EquationTemplateEditorDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    updatePreview();
}

void EquationTemplateEditorDialog::changeEvent(QEvent *event)
{
    // A language change can arrive both as this event and through the AppLocale signal. Running
    // twice does no more than set the same texts again.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}
