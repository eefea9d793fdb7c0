#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

// Share of the expected characters read correctly (1 - edit distance /
// length), spaces ignored: the recogniser may merge or split words.
inline double textAccuracy(QString expected, QString got) {
    expected.remove(QLatin1Char(' '));
    got.remove(QLatin1Char(' '));
    if (expected.isEmpty())
        return got.isEmpty() ? 1.0 : 0.0;
    std::vector<int> row(size_t(got.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= expected.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= got.size(); ++j) {
            const int up = row[size_t(j)];
            row[size_t(j)] = std::min({up + 1, row[size_t(j) - 1] + 1,
                                       diagonal + (expected[i - 1] == got[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return std::max(0.0, 1.0 - double(row.back()) / double(expected.size()));
}
