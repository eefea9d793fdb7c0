// The panel's office equation record: writing it for office programs and the
// template store, applying its style and loading its equation (MTEF through
// the conversion service).
#include "editor/frontend/VisualEquationEditorPanel.h"

#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorEngine.h"

#include "proto/Schemas.h"
#include "services/EquationMessageBuilders.h"
#include "services/MTEFParserClient.h"
#include "proto/EquationTemplateData.h"
#include "proto/EquationTemplateEntry.h"

#include <QPointer>

#include <cmath>

namespace {

// A record comes from another program: sizes beyond this are taken as this.
constexpr double kLargestRecordFontSize = 1000.0;

// The size is passed so that binary data with zero bytes isn't cut short at the first one.
QByteArray bytesOf(const std::string &s) { return QByteArray(s.data(), qsizetype(s.size())); }

} // namespace

QByteArray VisualEquationEditorPanel::equationRecordData() const
{
    if (!engine)
        return {};
    const QByteArray data = engine->exportDocument();
    // Both tests are needed: an equation without content may still export some bytes, and those
    // alone must not produce a record.
    if (data.isEmpty() || engine->isEmpty())
        return {};
    return serializeOvexEquationMessage(data, engine->equationFontSize(), packedForeground(engine->foregroundColor()),
                                        engine->mathFontName(), engine->rendersTextAsPath() ? 1 : 0);
}

// Each field is applied only if the record has it, so a record with just a colour leaves size,
// font and schema as they are.
void VisualEquationEditorPanel::applyEquationRecordStyle(const OvexIM::Node::Equation &record)
{
    if (!engine)
        return;
    if (record.has_fontsize()) {
        const double size = record.fontsize();
        // Infinite, NaN, zero and negative sizes are skipped and the current size stays. A size of
        // 5000 is applied as 1000.
        if (std::isfinite(size) && size > 0)
            engine->setEquationFontSize(std::min(size, kLargestRecordFontSize));
    }
    if (record.has_foreground()) {
        // Alpha is in the top byte, then red, green and blue: 0xff112233 gives alpha 255, red 17,
        // green 34 and blue 51.
        const std::uint32_t argb = record.foreground();
        engine->setDefaultForegroundColor(
            QColor(int((argb >> 16) & 0xff), int((argb >> 8) & 0xff), int(argb & 0xff), int(argb >> 24)));
    }
    if (record.has_mathfontname() && !record.mathfontname().empty())
        engine->setMathFont(QString::fromStdString(record.mathfontname()));
    if (record.has_textrenderschema())
        engine->setTextRenderSchema(record.textrenderschema() == OvexIM::Node::Equation::Path
                                        ? VisualEquationTextRenderSchema::Path
                                        : VisualEquationTextRenderSchema::Font);
}

void VisualEquationEditorPanel::focusVisibleEditor()
{
    if (editor && editor->isVisible() && editor->isEnabled())
        editor->setFocus(Qt::OtherFocusReason);
}

void VisualEquationEditorPanel::loadOfficeEquation(const OvexIM::Node::Equation &record)
{
    ensureEngine();
    if (!engine)
        return;
    // MTEF takes precedence over the record's own data, which is then used only if the conversion
    // fails or returns nothing.
    if (record.has_mtefdata() && !record.mtefdata().empty()) {
        // The reply comes through a callback and the argument is only a reference, so a full copy
        // is kept for the style and the fallback.
        pendingRecord = std::make_unique<OvexIM::Node::Equation>(record);
        // The callbacks may outlive the panel: they do nothing once it is gone.
        QPointer<VisualEquationEditorPanel> self(this);
        MTEFParserClient::instance().parse(
            bytesOf(record.mtefdata()), true,
            [self](const QByteArray &nativeData) {
                if (!self)
                    return;
                // An empty result counts as a failed conversion and takes the same path as the
                // error callback.
                if (nativeData.isEmpty()) {
                    self->applyPendingEquation();
                    return;
                }
                if (self->pendingRecord)
                    self->applyEquationRecordStyle(*self->pendingRecord);
                if (self->engine)
                    self->engine->insertModelData(nativeData);
                // The record is finished with; clearing it makes a later applyPendingEquation() do
                // nothing.
                self->pendingRecord.reset();
                self->ensureEngine();
                self->focusVisibleEditor();
            },
            [self](const QString &, const QString &) {
                if (self)
                    self->applyPendingEquation();
            });
        return;
    }
    // No service is needed here, so style and data are applied before the method returns. A record
    // with neither MTEF nor data changes nothing, not even the style.
    if (record.has_data() && !record.data().empty()) {
        applyEquationRecordStyle(record);
        engine->insertModelData(bytesOf(record.data()));
        focusEditor();
    }
}

void VisualEquationEditorPanel::applyPendingEquation()
{
    if (!pendingRecord)
        return;
    // Moving the record into a local empties the member first, so the fallback can't be applied
    // twice and the copy is freed on return.
    const std::unique_ptr<OvexIM::Node::Equation> record = std::move(pendingRecord);
    applyEquationRecordStyle(*record);
    // The style above is applied even when the record has no data to insert.
    if (engine && record->has_data() && !record->data().empty())
        engine->insertModelData(bytesOf(record->data()));
    ensureEngine();
    focusVisibleEditor();
}

void VisualEquationEditorPanel::loadEquationRecordData(const QByteArray &bytes)
{
    ensureEngine();
    if (!engine || bytes.isEmpty())
        return;
    OvexIM::Node::Equation record;
    // Bytes that don't parse as a record are dropped before the editor or its style is touched.
    if (!record.ParseFromArray(bytes.constData(), int(bytes.size())))
        return;
    // Normally the equation sits in the record's data field. If that comes back empty, the whole
    // byte array is loaded as the document.
    QByteArray document = equationDataField(bytes);
    if (document.isEmpty())
        document = bytes;
    // Must come before loadDocument(), because afterwards the editor would no longer count as
    // empty. With content present, the current style wins over the record's.
    if (engine->isEmpty())
        applyEquationRecordStyle(record);
    engine->loadDocument(document);
    focusEditor();
}

void VisualEquationEditorPanel::loadEquationRecordData(const EquationTemplateEntry &entry)
{
    // Only the entry's stored bytes matter here; they take the same route as any other record.
    loadEquationRecordData(entry.data);
}
