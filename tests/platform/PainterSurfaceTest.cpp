/*
 * Draws on a mid-grey 20 by 16 image through PainterSurface and checks single pixels. It covers
 * the focus rectangle's dotted inverting outline, the inclusive bounds of a rectangle, the
 * excluded end of a horizontal line and the embossed look of a disabled bitmap. The window
 * supplies the palette whose Dark and Light colours the disabled image uses.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/PainterSurface.h"

namespace {

class PainterSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(20, 16);
        // A uniform grey shows any pixel a call touches, whether it turns black, white, red or
        // inverted.
        face.fill(QColor(128, 128, 128));
    }

    QWidget window;
    QImage face = QImage(20, 16, QImage::Format_RGB32);
};

TEST_F(PainterSurfaceTest, FocusRectangleInvertsEveryOtherOutlinePixelAndUndoesItself) {
    const QImage before = face.copy();
    // A 10 by 6 rectangle at (2,3) puts its outline on columns 2 and 11 and on rows 3 and 8.
    PainterSurface(face, window).DrawFocusRect(QRect(2, 3, 10, 6));
    int inverted = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            const bool onOutline =
                (x == 2 || x == 11 || y == 3 || y == 8) && x >= 2 && x <= 11 && y >= 3 && y <= 8;
            const bool dot = onOutline && (x + y) % 2 == 0;
            // A dot is the bitwise inverse of the grey with alpha forced opaque; outline pixels
            // where x + y is odd keep their colour.
            const QRgb expected = dot ? (~before.pixel(x, y) | 0xFF000000) : before.pixel(x, y);
            ASSERT_EQ(face.pixel(x, y), expected) << x << "," << y;
            inverted += dot;
        }
    }
    EXPECT_EQ(inverted, 14);  // 28 outline pixels, every other one
    // Inverting twice restores every pixel, so a second identical call erases the rectangle.
    PainterSurface(face, window).DrawFocusRect(QRect(2, 3, 10, 6));
    EXPECT_EQ(face, before);
}

TEST_F(PainterSurfaceTest, LinesAndRectanglesKeepToTheirBounds) {
    {
        // Scoped so the surface is gone before the pixels are read.
        PainterSurface surface(face, window);
        // Black outline and white inside covering x 0 to 7 and y 0 to 5, nothing at x 8 or y 6.
        surface.Rectangle(QRect(0, 0, 8, 6));
        // Fills x 10 to 12 only; the next call has equal ends and so draws nothing.
        surface.HorizontalLine(10, 13, 2, Qt::red);
        surface.HorizontalLine(10, 10, 4, Qt::red);
    }
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), red = qRgb(255, 0, 0);
    EXPECT_EQ(face.pixel(0, 0), black);
    EXPECT_EQ(face.pixel(7, 5), black);
    EXPECT_EQ(face.pixel(3, 3), white);
    EXPECT_EQ(face.pixel(8, 5), qRgb(128, 128, 128)) << "drawn past the right edge";
    EXPECT_EQ(face.pixel(7, 6), qRgb(128, 128, 128)) << "drawn past the bottom edge";
    EXPECT_EQ(face.pixel(10, 2), red);
    EXPECT_EQ(face.pixel(12, 2), red);
    EXPECT_EQ(face.pixel(13, 2), qRgb(128, 128, 128)) << "the end point is left out";
    EXPECT_EQ(face.pixel(10, 4), qRgb(128, 128, 128)) << "an empty line drew";
}

TEST_F(PainterSurfaceTest, DisabledImageIsEmbossedFromItsNonWhitePixels) {
    // Only the top row has content: black and yellow are drawn, while white and the transparent
    // rest are not.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixelColor(0, 0, Qt::black);
    picture.setPixelColor(1, 0, Qt::yellow);
    picture.setPixelColor(2, 0, Qt::white);  // white drops out, as transparency does
    PainterSurface(face, window)
        .DrawStateBitmap(QPixmap::fromImage(picture), QRect(2, 2, 4, 4), true);

    const QRgb dark = window.palette().color(QPalette::Dark).rgb();
    const QRgb light = window.palette().color(QPalette::Light).rgb();
    const QRgb grey = qRgb(128, 128, 128);
    // Each drawn pixel becomes Dark in its own place and Light one pixel down and to the right, so
    // (2,2) and (3,2) are Dark, (3,3) and (4,3) are Light, and the white pixel's place at (4,2)
    // stays grey.
    EXPECT_EQ(face.pixel(2, 2), dark);
    EXPECT_EQ(face.pixel(3, 2), dark);
    EXPECT_EQ(face.pixel(4, 2), grey);
    EXPECT_EQ(face.pixel(3, 3), light);  // highlight of the first pixel, one down and right
    EXPECT_EQ(face.pixel(4, 3), light);
    EXPECT_EQ(face.pixel(5, 3), grey);
    EXPECT_EQ(face.pixel(2, 3), grey);
}

}  // namespace
