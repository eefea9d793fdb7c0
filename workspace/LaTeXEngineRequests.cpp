// What the LaTeX engine page sends to its two compilers, and how it stores
// its settings and last result with an equation and restores them.
#include "workspace/LaTeXEnginePanel.h"

#include "proto/Schemas.h"
#include "services/EquationMessageBuilders.h"
#include "proto/EquationTemplateData.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace msg = TarvequilloWexel::Message;
using OvexIM::Node::Equation;

namespace {

// Field numbers inside an equation's data field, for reading the preamble and the PDF directly
// when the parsed message does not supply them.
constexpr int kPreambleField = 13;
constexpr int kContentField = 15;

QString modeDisplayName(int mode)
{
    switch (mode) {
    case 2:
        return QStringLiteral("Inline");
    case 3:
        return QStringLiteral("Text");
    case 4:
        return QStringLiteral("Eqnarray");
    case 5:
        return QStringLiteral("Align");
    default:
        return QStringLiteral("Display");
    }
}

// Engines 1 and 3 pass through and anything else becomes 2, the panel's initial engine, so a 0 or
// a 7 turns into 2 both when saving and when restoring.
int storedEngine(int engine)
{
    return engine == 1 || engine == 3 ? engine : 2;
}

// Keeps 2 to 5 and turns the rest into 1: a mode of 9 is stored as 1, which modeDisplayName names
// Display through its default case.
int storedMode(int mode)
{
    return mode >= 2 && mode <= 5 ? mode : 1;
}

} // namespace

// Takes the engine and mode as the panel's own numbers, where the remote request needs them turned
// into names. The texts come straight from the editors, so edits made since the last compile are
// included.
TarvequilloWexelClient::RenderRequest LaTeXEnginePanel::buildWexelRenderRequest() const
{
    TarvequilloWexelClient::RenderRequest r;
    r.taskId = QStringLiteral("task01");
    r.preamble = preambleEdit->toPlainText();
    r.body = bodyEdit->toPlainText();
    r.engineType = engineType;
    r.mode = equationMode;
    r.color = color;
    r.fontSize = fontSize;
    r.leftMargin = leftMargin;
    r.topMargin = topMargin;
    r.rightMargin = rightMargin;
    r.bottomMargin = bottomMargin;
    r.format = 1;
    return r;
}

LaTeXRemoteRenderClient::RenderRequest LaTeXEnginePanel::buildRemoteRenderRequest() const
{
    LaTeXRemoteRenderClient::RenderRequest r;
    r.taskId = QStringLiteral("task01");
    r.preamble = preambleEdit->toPlainText();
    r.body = bodyEdit->toPlainText();
    r.engineType = LaTeXRemoteRenderClient::engineName(engineType);
    r.equationMode = LaTeXRemoteRenderClient::modeName(equationMode);
    r.color = color;
    r.fontSize = fontSize;
    r.leftMargin = leftMargin;
    r.topMargin = topMargin;
    r.rightMargin = rightMargin;
    r.bottomMargin = bottomMargin;
    r.locale = QStringLiteral("zh_cn");
    return r;
}

// Empty until there is a compiled PDF, so a record never goes out without its result. The server
// is read from the combo box rather than from serverType, and a missing combo box counts as index
// 0, giving 1.
QByteArray LaTeXEnginePanel::serializedEquationInfo() const
{
    if (!preambleEdit || !bodyEdit || outputBytes.isEmpty())
        return {};
    const int server = serverCombo && serverCombo->currentIndex() != 0 ? 2 : 1;
    // Normalised once, so that the stored number and the display name beside it cannot disagree.
    const int mode = storedMode(equationMode);
    const msg::TWLEquationInfo info =
        buildTWLEquationInfo(preambleEdit->toPlainText(), bodyEdit->toPlainText(), server, storedEngine(engineType),
                             mode, modeDisplayName(mode), fontSize, color, leftMargin, topMargin, rightMargin,
                             bottomMargin, outputBytes, baseline);
    return serializeTWLEquationInfo(info, fontSize, packedForeground(color));
}

void LaTeXEnginePanel::applyStoredColor(const msg::TWLEquationInfo &info)
{
    if (!info.has_color())
        return;
    // NaN needs its own test because std::clamp compares, and every comparison with NaN is false,
    // so it would pass through. Otherwise 1.2 becomes 1.0 and -0.1 becomes 0.0, which keeps the
    // channels in the range QColor accepts.
    const auto channel = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    color = QColor::fromRgbF(float(channel(info.color().red())), float(channel(info.color().green())),
                             float(channel(info.color().blue())), 1.0f);
    updateColorWell();
}

// Sets the members and the colour well, but not the combo boxes or the size field;
// loadOfficeEquation and insertTemplate call syncControls afterwards.
void LaTeXEnginePanel::applyStoredSettings(const msg::TWLEquationInfo &info)
{
    serverType = info.servertype() == msg::TWLEquationInfo::LocalServer ? 1 : 0;
    engineType = storedEngine(info.enginetype());
    equationMode = storedMode(info.mode());
    fontSize = info.fontsize();
    applyStoredColor(info);
    leftMargin = float(info.leftmargin());
    topMargin = float(info.topmargin());
    rightMargin = float(info.rightmargin());
    bottomMargin = float(info.bottommargin());
}

// An empty preamble leaves the current one in place, while a body that is present replaces the
// text even when it is empty. A record without a PDF clears the output, so an earlier result does
// not stay beside the new source.
void LaTeXEnginePanel::applyEquationInfo(const msg::TWLEquationInfo &info)
{
    applyStoredSettings(info);
    if (!info.preamble().empty())
        preambleEdit->setPlainText(QString::fromStdString(info.preamble()));
    if (info.has_body())
        bodyEdit->setPlainText(QString::fromStdString(info.body()));
    if (!info.content().empty())
        setRenderedOutput(QByteArray::fromStdString(info.content()), info.baseline());
    else
        clearOutput();
}

void LaTeXEnginePanel::loadOfficeEquation(const Equation &equation)
{
    msg::TWLEquationInfo info;
    bool read = false;
    // The equation's data field is tried first, then the whole equation serialized again. The
    // partial form is used because it does not insist on required fields being set.
    if (equation.has_data() && !equation.data().empty())
        read = parseEquationInfoBytes(QByteArray::fromStdString(equation.data()), &info);
    if (!read) {
        // A failed parse can leave some fields filled, and these must not mix with the second
        // attempt.
        info.Clear();
        read = parseEngineEquationInfo(QByteArray::fromStdString(equation.SerializePartialAsString()), &info);
    }
    // With no readable record the plain LaTeX is still worth showing; the settings, preamble and
    // output stay as they were.
    if (!read) {
        if (equation.has_latex() && !equation.latex().empty())
            bodyEdit->setPlainText(QString::fromStdString(equation.latex()));
        return;
    }
    if (info.version() != 1)
        return;
    // Must come before the size and colour below: those of the equation itself win over the ones
    // in the record.
    applyEquationInfo(info);
    if (equation.has_fontsize())
        setFontSizePoints(equation.fontsize());
    if (equation.has_foreground()) {
        color = QColor::fromRgba(equation.foreground());
        updateColorWell();
    }
    syncControls();
    bodyEdit->setFocus();
}

// The template's own LaTeX is preferred over the text passed in, and nothing happens when both are
// empty. What else is taken from the template depends on whether the body already holds text.
void LaTeXEnginePanel::insertTemplate(const QByteArray &data, const QString &latex)
{
    QString body = engineTemplateLatex(data);
    if (body.isEmpty())
        body = latex;
    if (body.isEmpty())
        return;
    const QByteArray dataField = equationDataField(data);
    // A body in use only gains the template's LaTeX at its end, wherever the cursor was; preamble
    // and settings stay the user's. The space keeps a closing command apart from what follows:
    // \alpha and x give \alpha x, not \alphax.
    if (!bodyEdit->toPlainText().trimmed().isEmpty()) {
        QTextCursor cursor = bodyEdit->textCursor();
        cursor.movePosition(QTextCursor::End);
        bodyEdit->setTextCursor(cursor);
        bodyEdit->insertPlainText(QStringLiteral(" ") + body);
        bodyEdit->setFocus();
        return;
    }
    msg::TWLEquationInfo info;
    if (parseEngineEquationInfo(data, &info)) {
        applyStoredSettings(info);
        QString preamble = QString::fromStdString(info.preamble());
        // The message can parse and still lack a text that the data field holds, so the field is
        // read directly before giving up. The PDF below is treated the same way.
        if (preamble.isEmpty() && !dataField.isEmpty())
            preamble = engineInfoStringField(dataField, kPreambleField);
        if (!preamble.isEmpty())
            preambleEdit->setPlainText(preamble);
        bodyEdit->setPlainText(body);
        QByteArray content = QByteArray::fromStdString(info.content());
        if (content.isEmpty() && !dataField.isEmpty())
            content = engineInfoBytesField(dataField, kContentField);
        if (!content.isEmpty())
            setRenderedOutput(content, info.baseline());
    } else if (dataField.isEmpty()) {
        bodyEdit->setPlainText(body);
    } else {
        // The data field is there but the message did not parse: preamble and PDF are picked out
        // by field number, the settings stay, and the baseline is 0 because none could be read.
        const QString preamble = engineInfoStringField(dataField, kPreambleField);
        if (!preamble.isEmpty())
            preambleEdit->setPlainText(preamble);
        bodyEdit->setPlainText(body);
        const QByteArray content = engineInfoBytesField(dataField, kContentField);
        if (!content.isEmpty())
            setRenderedOutput(content, 0);
    }
    bodyEdit->setFocus();
    syncControls();
}
