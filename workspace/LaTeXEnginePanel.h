#pragma once
// The LaTeX engine page: a preamble and a body compiled by a full TeX
// distribution, through the companion program or the remote service, and the
// resulting PDF shown. It keeps the last result for copying and saving.
#include "export/EquationPage.h"
#include "services/LaTeXRemoteRenderClient.h"
#include "services/TarvequilloWexelClient.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QWidget>

class EquationMarginDialog;
class PdfPreviewWidget;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SpinningIndicator;
namespace OvexIM::Node {
class Equation;
}
namespace TarvequilloWexel::Message {
class TWLEquationInfo;
}

class LaTeXEnginePanel : public QWidget, public EquationPage
{
    Q_OBJECT
public:
    explicit LaTeXEnginePanel(QWidget *parent = nullptr);
    ~LaTeXEnginePanel() override;

    QString latexSource() const;
    QString preambleSource() const;
    bool hasRenderedOutput() const;
    QByteArray renderedOutput() const { return outputBytes; }
    double renderedBaseline() const { return baseline; }
    void insertLatex(const QString &latex) override;
    // The body, where the user types.
    void focusEditor();
    void retranslate();
    PictureFormat outputFormat() const;

    // The page face (LaTeXEnginePanelPage.cpp): empty is a blank body, the
    // result is the last compiled PDF and its record the settings with it.
    bool isEmpty() const override { return latexSource().trimmed().isEmpty(); }
    bool hasExportableResult() const override { return hasRenderedOutput(); }
    bool acceptsLatex() const override { return true; }
    QByteArray equationRecordData() const override { return serializedEquationInfo(); }
    bool requestPicture(const EquationPictureRequest &request) override;

    // Stored settings and results.
    QByteArray serializedEquationInfo() const;
    void applyEquationInfo(const TarvequilloWexel::Message::TWLEquationInfo &info);
    void insertTemplate(const QByteArray &data, const QString &latex) override;
    void loadOfficeEquation(const OvexIM::Node::Equation &equation) override;
    // The typed preamble and body, kept also when nothing was compiled yet.
    void setSources(const QString &preamble, const QString &body);
    LaTeXRemoteRenderClient::RenderRequest buildRemoteRenderRequest() const;
    TarvequilloWexelClient::RenderRequest buildWexelRenderRequest() const;

    static const QHash<QString, double> &fontSizePointTable();
    QString fontSizeNameForPoints(double points) const;
    void setFontSizePoints(double points);
    double currentFontSize() const { return fontSize; }

private slots:
    void onRenderClicked();
    void onServerTypeChanged(int index);
    void onEngineTypeChanged(int index);
    void onEquationModeChanged(int index);
    void onFontSizeNameChanged(int index);
    void onFontSizeValueChanged(double value);
    void onColorClicked();
    void onMarginClicked();
    void onMarginsChanged(float left, float top, float right, float bottom);
    void onOutputFormatChanged();
    void onWexelSessionFailed(const QString &message);
    void onWexelRenderSucceeded(const QByteArray &content, double baseline);
    void onWexelRenderSyntaxError(const QStringList &logs);
    void onWexelRenderFailed(const QString &message);
    void onRemoteRenderSucceeded(const QByteArray &content, double baseline);
    void onRemoteRenderSyntaxError(const QStringList &logs);
    void onRemoteRenderFailed(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The tool bar's bare choices say what they choose.
    void applyChoiceToolTips();
    void buildUi();
    void setRendering(bool on);
    void setRenderedOutput(const QByteArray &bytes, double outputBaseline);
    void clearOutput();
    void layoutPreviewOverlay();
    void applyFontSizeName(const QString &name);
    void syncControls();
    void updateColorWell();
    void applyStoredColor(const TarvequilloWexel::Message::TWLEquationInfo &info);
    // Server, engine, mode, size, colour and margins; not texts or output.
    void applyStoredSettings(const TarvequilloWexel::Message::TWLEquationInfo &info);

    QWidget *preambleEditor = nullptr;
    QWidget *bodyEditor = nullptr;
    QPlainTextEdit *preambleEdit = nullptr;
    QPlainTextEdit *bodyEdit = nullptr;
    QWidget *previewHost = nullptr;
    QFrame *toolBar = nullptr;
    QStackedWidget *previewStack = nullptr;
    QLabel *placeholderLabel = nullptr;
    PdfPreviewWidget *pdfPreview = nullptr;
    QPushButton *renderButton = nullptr;
    SpinningIndicator *spinner = nullptr;
    QByteArray outputBytes;
    bool rendering = false;
    TarvequilloWexelClient *wexelClient = nullptr;
    LaTeXRemoteRenderClient *remoteClient = nullptr;
    EquationMarginDialog *marginPopover = nullptr;
    QToolButton *marginButton = nullptr;
    QPushButton *colorButton = nullptr;
    QDoubleSpinBox *fontSizeSpinBox = nullptr;
    QComboBox *fontSizeNameCombo = nullptr;
    QComboBox *serverCombo = nullptr;
    QComboBox *engineCombo = nullptr;
    QComboBox *modeCombo = nullptr;
    QComboBox *formatCombo = nullptr;
    int serverType = 0;
    QColor color = Qt::black;
    double fontSize = 12.0;
    double baseline = 0.0;
    float leftMargin = 0;
    float topMargin = 0;
    float rightMargin = 0;
    float bottomMargin = 0;
    int engineType = 2;
    int equationMode = 1;
};
