/*
 * Checks that length-unit names are found only in their exact spelling, and that the application
 * icon offers exactly the listed sizes.
 */
#include "ui/ApplicationIcon.h"
#include "ui/LengthUnits.h"

#include <gtest/gtest.h>

TEST(LengthUnits, KnownSetHoldsExactlyTheFiveNames)
{
    EXPECT_EQ(knownLengthUnits.size(), 5u);
    for (const std::string &name : {lengthUnitInches, lengthUnitCentimeters, lengthUnitPoints, lengthUnitPicas,
                                    lengthUnitPercentage})
        EXPECT_EQ(knownLengthUnits.count(name), 1u) << name;
    // Other case, singular forms and abbreviations must all miss.
    for (const char *other : {"Inches", "inch", "cm", "pt", "POINTS", "pica", ""})
        EXPECT_EQ(knownLengthUnits.count(other), 0u) << other;
    EXPECT_EQ(lengthUnitCentimeters, "centimeters");
}

TEST(ApplicationIcon, HoldsOnePixmapPerRequestedSize)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    QList<int> widths;
    for (const QSize &size : icon.availableSizes())
        widths << size.width();
    // The order of the available sizes is not relied on, so the widths are sorted first; a missing
    // or extra one still fails.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, applicationIconSizes());
    EXPECT_EQ(applicationIconSizes(), (QList<int>{16, 20, 24, 32, 48, 64, 128, 256}));
}
