#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "platform/OwnerDrawButton.h"
#include "res/Resources.h"
#include "shell/ImageButton.h"

// The button as the main window shows it: the real painter, the real cross icon, a 28 x 23 face.
namespace {

// The bounding box of the pixels in which two faces differ.
QRect Difference(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool HasBlack(const QImage& face, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((face.pixel(x, y) & 0xFFFFFF) == 0) return true;
        }
    }
    return false;
}

class ImageButtonLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        top.resize(120, 60);
        window->setGeometry(10, 10, 28, 23);
        other->setGeometry(50, 10, 60, 23);
        button.Attach(window);
        other->setFocus();  // the button would otherwise take it as the first tab stop
        top.show();
        QApplication::setActiveWindow(&top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    }

    QImage Face(const QIcon& icon) {
        button.SetIcon(icon, 16, 16);
        window->repaint();
        return window->Face().copy();
    }

    QWidget top;
    OwnerDrawButton* window = new OwnerDrawButton(&top);
    QLineEdit* other = new QLineEdit(&top);
    ImageButton button;
    const QIcon cross = LoadIconResource(IDI_CLEAR);
};

TEST_F(ImageButtonLookTest, CrossIsCentredAndMovesWithThePushedFace) {
    ASSERT_FALSE(cross.isNull());
    const QRect drawnCross(9, 6, 10, 9);  // the icon's black strokes, placed at 6,3

    const QImage up = Face(cross);
    EXPECT_EQ(Difference(up, Face(QIcon())), drawnCross);
    EXPECT_TRUE(HasBlack(up, drawnCross));

    window->setDown(true);
    const QImage down = Face(cross);
    EXPECT_EQ(Difference(down, Face(QIcon())), drawnCross.translated(1, 1));
    EXPECT_NE(Difference(down, up), QRect());  // the frame itself looks pushed
}

TEST_F(ImageButtonLookTest, DisabledCrossIsEmbossedWithoutBlack) {
    window->setEnabled(false);
    const QImage face = Face(cross);
    const QRect drawn = Difference(face, Face(QIcon()));
    EXPECT_EQ(drawn, QRect(9, 6, 11, 10));  // the shape and its highlight one pixel lower right
    EXPECT_FALSE(HasBlack(face, drawn));
}

TEST_F(ImageButtonLookTest, FocusRectangleComesAndGoesWithoutTouchingTheRest) {
    const QImage unfocused = Face(cross);
    window->setFocus();
    window->repaint();
    const QImage focused = window->Face().copy();
    EXPECT_EQ(Difference(focused, unfocused), QRect(3, 3, 22, 17));
    EXPECT_EQ(focused.pixel(3, 3), ~unfocused.pixel(3, 3) | 0xFF000000);
    EXPECT_EQ(focused.pixel(4, 3), unfocused.pixel(4, 3));  // dotted

    other->setFocus();
    window->repaint();
    EXPECT_EQ(window->Face(), unfocused);
}

}  // namespace
