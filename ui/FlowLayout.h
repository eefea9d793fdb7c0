#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its items left to right and wraps to a new row when the next item
// would pass the right margin. The first item of a row never wraps.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int margin = -1, int horizontalSpacing = -1,
                        int verticalSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    int placeItems(const QRect &rect, bool measureOnly) const;
    int defaultSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> items;
    int horizontalSpacing;
    int verticalSpacing;
};
