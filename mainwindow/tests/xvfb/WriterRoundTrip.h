#pragma once
// Copies placed in a .docx as an office program places what it pastes (a
// picture at its size, an Office MathML equation in a paragraph), one a page,
// and read back by LibreOffice Writer: what it draws of each page and how
// many equations it takes as formulas.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace writertest {

struct Item
{
    // "png", "svg", "emf", or "omml" for an equation.
    QString kind;
    QByteArray bytes;
    // A picture's size in points.
    QSizeF points;
};

struct ReadBack
{
    // Empty when Writer read the document; else what went wrong.
    QString error;
    // Writer's pages at 72 dpi, one for each item.
    std::vector<QImage> pages;
    // The StarMath text of each equation Writer made, in order.
    QStringList formulas;
};

// Writes the items to a .docx in a folder of its own and has Writer print it
// to PDF and save it as a flat ODF text.
ReadBack throughWriter(const std::vector<Item> &items);

// A metafile's frame (its header's rclFrame) in points; empty when it has no header.
QSizeF emfFramePoints(const QByteArray &emf);

} // namespace writertest
