#include "ui/ReadableToolTips.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Sits on the application and gives each tip a sheet of its own, whose
// QToolTip rule outweighs every rule it inherits. Qt resets a tip's sheet
// whenever it places the tip for another widget (a StyleChange), so the
// sheet is set again then.
class ToolTipLook : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::StyleChange || type == QEvent::Show || type == QEvent::Polish)
            && watched->isWidgetType() && watched->inherits("QTipLabel")) {
            auto *tip = static_cast<QWidget *>(watched);
            if (tip->styleSheet() != m_sheet) {
                tip->setStyleSheet(m_sheet);
                tip->adjustSize();
            }
        }
        return false;
    }

private:
    const QString m_sheet = toolTipStyleSheet();
};

} // namespace

QString toolTipStyleSheet()
{
    return QStringLiteral(
        "QToolTip {  color: #111827;  background-color: #ffffff;  border: 1px solid #c6c6c8;"
        "  border-radius: 0px;  padding: 2px 4px;  font-size: 12px;}");
}

void ensureReadableToolTips()
{
    static QPointer<QObject> installed;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || installed)
        return;
    installed = new ToolTipLook(app);
    app->installEventFilter(installed);
}
