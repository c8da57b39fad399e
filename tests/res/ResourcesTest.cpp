/*
 * Checks the icons and the logo bitmap loaded by resource id: their sizes, how many distinct
 * colours they use, and that an id of the wrong kind or zero gives a null result.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "res/Resources.h"

namespace {

QSet<QRgb> Colours(const QImage& image) {
    QSet<QRgb> colours;
    // Converting first makes pixel() return comparable ARGB values, whatever format the source
    // image had.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) colours.insert(argb.pixel(x, y));
    }
    return colours;
}

TEST(Resources, IconsComeInTheirSizesWithAtMostSixteenColours) {
    const struct {
        int id;
        QList<QSize> sizes;
    } icons[] = {
        {IDR_MAINFRAME, {{32, 32}, {16, 16}}},
        {IDI_BROWSE, {{16, 16}}},
        {IDI_CLEAR, {{16, 16}}},
    };
    for (const auto& icon : icons) {
        const QIcon loaded = LoadIconResource(icon.id);
        ASSERT_FALSE(loaded.isNull()) << icon.id;
        // The list must match in order too, for example the main icon as 32×32 then 16×16.
        EXPECT_EQ(loaded.availableSizes(), icon.sizes) << icon.id;
        for (const QSize& size : icon.sizes) {
            const QImage image = loaded.pixmap(size).toImage();
            EXPECT_EQ(image.size(), size) << icon.id;
            EXPECT_LE(Colours(image).size(), 16) << icon.id;
        }
    }
}

TEST(Resources, LogoIsBlackAndWhite) {
    const QPixmap logo = LoadBitmapResource(IDB_LOGO);
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(133, 60));
    EXPECT_EQ(Colours(logo.toImage()), QSet<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)}));
}

TEST(Resources, UnknownIdsAreNull) {
    // A bitmap id asked for as an icon, and the reverse, count as unknown.
    EXPECT_TRUE(LoadIconResource(IDB_LOGO).isNull());
    EXPECT_TRUE(LoadIconResource(0).isNull());
    EXPECT_TRUE(LoadBitmapResource(IDI_CLEAR).isNull());
}

}  // namespace
