#pragma once
// Where the first page of a PDF puts ink, found by Ghostscript's bounding-box
// device on a page larger than the PDF's own, so that ink reaching past the
// page's edges is measured as well.
#include <QByteArray>

#include <chrono>
#include <optional>

namespace texjob {

// PDF points, from the page's lower left corner; y grows upwards.
struct InkBox {
    double left = 0, bottom = 0, right = 0, top = 0;
};

// Nothing for a page without ink, and when Ghostscript is missing, fails or
// runs out of time.
std::optional<InkBox> pdfInkBox(const QByteArray &pdf, std::chrono::milliseconds timeLimit);

} // namespace texjob
