#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

// "Define Sizes": the eight type-size definitions of a visual document (Full,
// Subscript, Sub-Subscript, Symbol, Sub-Symbol, User 1, User 2 and the
// Zoom In/Out increment), each a number and a unit key such as "58 percentage".
// The strings are edited as they stand; the editor converts them to points.
class VisualEditorTypeSizeDefinitionDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int rowCount = 8;

    explicit VisualEditorTypeSizeDefinitionDialog(QWidget *parent = nullptr);

    // Fewer than eight strings give the built-in definitions; extra ones are ignored.
    void setDefinitions(const QStringList &definitions);
    QStringList definitions() const;
    void restoreDefaults();

    static QStringList builtInDefinitions();

    QDoubleSpinBox *valueSpinBox(int row) const { return rows.at(size_t(row)).value; }
    QComboBox *unitCombo(int row) const { return rows.at(size_t(row)).unit; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row {
        QLabel *label = nullptr;
        QDoubleSpinBox *value = nullptr;
        QComboBox *unit = nullptr;
        bool percentOffered = false;
    };
    void applyDefinitions(const QStringList &definitions);
    void fixToSizeHint();

    std::array<Row, rowCount> rows;
};

// "<number> <unit>", the number in its shortest form with at most 10 significant digits.
QString formatSizeDefinition(double value, const QString &unit);
