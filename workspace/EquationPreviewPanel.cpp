#include "workspace/EquationPreviewPanel.h"

#include "app/widgets/StyleSheets.h"
#include "workspace/EquationPreviewStyleCheckBox.h"
#include "workspace/LatexPreviewOpenGLWidget.h"
#include "workspace/LatexRenderBridge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

EquationPreviewPanel::EquationPreviewPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("equationPreviewCanvas"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(240);
    setStyleSheet(previewCanvasStyleSheet());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    preview = new LatexPreviewOpenGLWidget(this);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(preview, 1);

    statusLabel = new QLabel(tr("Initializing LaTeX engine…"), preview);
    statusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusLabel->setAlignment(Qt::AlignCenter);
    statusLabel->setStyleSheet(
        QStringLiteral("color: rgba(60, 60, 67, 0.35); font-size: 13px; background: transparent;"));
    (new QVBoxLayout(preview))->addWidget(statusLabel);

    auto *rail = new QWidget(this);
    rail->setObjectName(QStringLiteral("equationPreviewLetterRail"));
    rail->setAttribute(Qt::WA_StyledBackground);
    rail->setStyleSheet(previewLetterRailStyleSheet());
    rail->setFixedWidth(56);
    auto *railLayout = new QVBoxLayout(rail);
    railLayout->setContentsMargins(0, 3, 3, 3);
    railLayout->setSpacing(8);
    letterGroupLabel = new QLabel(tr("Letter"), rail);
    letterGroupLabel->setObjectName(QStringLiteral("equationPreviewGroupLabel"));
    letterItalicCheck = createStyleCheckBox(tr("Italic"), rail);
    letterBoldCheck = createStyleCheckBox(tr("Bold"), rail);
    numberGroupLabel = new QLabel(tr("Number"), rail);
    numberGroupLabel->setObjectName(QStringLiteral("equationPreviewGroupLabel"));
    numberItalicCheck = createStyleCheckBox(tr("Italic"), rail);
    numberBoldCheck = createStyleCheckBox(tr("Bold"), rail);
    railLayout->addWidget(letterGroupLabel, 0, Qt::AlignLeft);
    railLayout->addWidget(letterItalicCheck, 0, Qt::AlignLeft);
    railLayout->addWidget(letterBoldCheck, 0, Qt::AlignLeft);
    railLayout->addSpacing(8);
    railLayout->addWidget(numberGroupLabel, 0, Qt::AlignLeft);
    railLayout->addWidget(numberItalicCheck, 0, Qt::AlignLeft);
    railLayout->addWidget(numberBoldCheck, 0, Qt::AlignLeft);
    railLayout->addStretch(1);
    layout->addWidget(rail);

    debounceTimer = new QTimer(this);
    debounceTimer->setSingleShot(true);
    debounceTimer->setInterval(50);
    connect(debounceTimer, &QTimer::timeout, this, &EquationPreviewPanel::refreshPreview);
    for (EquationPreviewStyleCheckBox *check : {letterItalicCheck, letterBoldCheck, numberItalicCheck, numberBoldCheck})
        connect(check, &QCheckBox::toggled, this, &EquationPreviewPanel::refreshPreview);

    preview->setRenderStyle(renderStyle());
    QTimer::singleShot(0, this, &EquationPreviewPanel::initializePreviewEngine);
}

EquationPreviewPanel::~EquationPreviewPanel() = default;

EquationPreviewStyleCheckBox *EquationPreviewPanel::createStyleCheckBox(const QString &text, QWidget *rail)
{
    auto *check = new EquationPreviewStyleCheckBox(text, rail);
    check->setObjectName(QStringLiteral("equationPreviewStyleCheck"));
    check->setMouseTracking(true);
    return check;
}

void EquationPreviewPanel::setLatex(const QString &text)
{
    latex = text;
    debounceTimer->start();
}

void EquationPreviewPanel::setTextSource(std::function<QString()> source)
{
    textSource = std::move(source);
}

QString EquationPreviewPanel::latexText() const
{
    return textSource ? textSource() : latex;
}

LatexRenderStyle EquationPreviewPanel::renderStyle() const
{
    LatexRenderStyle style;
    style.letterFontStyle = (letterBoldCheck->isChecked() ? 1 : 0) + (letterItalicCheck->isChecked() ? 2 : 0);
    style.numberFontStyle = (numberBoldCheck->isChecked() ? 1 : 0) + (numberItalicCheck->isChecked() ? 2 : 0);
    style.greekFontStyle = style.letterFontStyle;
    style.fontSize = 12.0f;
    style.textWidth = preview->width() > 0 ? std::max(preview->width(), 100) : 720;
    style.foreground = 0xFF000000u;
    return style;
}

bool EquationPreviewPanel::hasRenderableContent() const
{
    return !latexText().trimmed().isEmpty() && preview && !preview->isRendering() && preview->hasFormula()
        && preview->lastError().empty();
}

void EquationPreviewPanel::exportViewState(std::function<void(QByteArray)> onSuccess, std::function<void()> onFailure)
{
    preview->exportViewState(std::move(onSuccess), std::move(onFailure));
}

void EquationPreviewPanel::applyEquationStyle(const OvexIM::Node::Equation &)
{
}

void EquationPreviewPanel::refreshPreview()
{
    if (!LatexRenderBridge::instance().isReady())
        return;
    if (textSource)
        latex = textSource();
    preview->setLatexAndStyle(latex, renderStyle());
}

void EquationPreviewPanel::initializePreviewEngine()
{
    if (LatexRenderBridge::instance().isReady()) {
        statusLabel->hide();
        if (!latex.isEmpty())
            refreshPreview();
        return;
    }
    statusLabel->setText(tr("Initializing LaTeX engine…"));
    statusLabel->show();
    QPointer<EquationPreviewPanel> guard(this);
    LatexRenderBridge::instance().startBackgroundInit([guard](bool ready) {
        if (guard)
            guard->onEngineReady(ready);
    });
}

void EquationPreviewPanel::onEngineReady(bool ready)
{
    if (!ready) {
        statusLabel->setText(tr("LaTeX engine failed to initialize. Check resource paths."));
        statusLabel->show();
        return;
    }
    statusLabel->hide();
    if (!latex.isEmpty())
        refreshPreview();
}
