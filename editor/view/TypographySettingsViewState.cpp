/*
 * Writes a '?' byte, then two counted string lists, type sizes before spacings, in the order that
 * ViewStateReader's typographyBlock reads them.
 */
#include "editor/view/TypographySettings.h"
#include "editor/view/ViewStateWriter.h"

bool TypographySettings::writeViewState(ViewStateWriter& writer) const {
  writer.writeByte('?');
  writer.writeCompactUInt(static_cast<uint64_t>(setting_.typesize_size()));
  for (const auto& s : setting_.typesize())
    writer.writeString(s);
  writer.writeCompactUInt(static_cast<uint64_t>(setting_.space_size()));
  for (const auto& s : setting_.space())
    writer.writeString(s);
  return true;
}
