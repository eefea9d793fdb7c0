/*
 * Finds a symbol entry by its exact text, through a hash that the first lookup builds from the
 * whole table.
 */
#include "editor/frontend/UnicodeSymbolTable.h"

#include <QHash>

const UnicodeSymbolEntry *unicodeSymbolIndex(const QString &text)
{
    // Function-local static: built once, thread-safe, only read afterwards.
    static const QHash<QString, const UnicodeSymbolEntry *> index = [] {
        QHash<QString, const UnicodeSymbolEntry *> byText;
        const auto table = unicodeSymbolTable();
        byText.reserve(qsizetype(table.size()));
        // The hash stores the addresses of these entries, so the table's storage must outlive
        // every lookup.
        for (const UnicodeSymbolEntry &entry : table)
            byText.insert(QString::fromUtf8(entry.text), &entry);
        return byText;
    }();
    return index.value(text, nullptr);
}
