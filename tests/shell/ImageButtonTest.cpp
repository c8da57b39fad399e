/*
 * Checks ImageButton's owner drawing by attaching it to an OwnerDrawButton and calling DrawItem on
 * a RecordingSurface, whose calls list records each drawing step as a string. Most tests draw one
 * face through the fixture's Draw helper and compare the whole list, which fixes both order and
 * coordinates. SetIcon, SetBitmap, SetDrawBorder, SetCornerMark and SetExplicitLayout change what
 * later DrawItem calls produce. The attached window's text feeds the text layout.
 */
#include <gtest/gtest.h>

#include <QPixmap>
#include <memory>

#include "RecordingSurface.h"
#include "platform/OwnerDrawButton.h"
#include "shell/ImageButton.h"

namespace {

// The surface records an icon's place and size, not its pixels, so a plain black square is enough.
QIcon BlackIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::black);
    return QIcon(pixmap);
}

// One colour per bitmap lets the recorded colour tell which of the two bitmaps was drawn.
QPixmap Bitmap(Qt::GlobalColor colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return pixmap;
}

class ImageButtonTest : public ::testing::Test {
protected:
    // Attaching makes the button the window's draw handler and gives DrawItem the window's text.
    void SetUp() override { button.Attach(window); }

    // One drawing of a face of the given size, as the button's window would ask for it.
    QStringList Draw(QSize face, unsigned state, unsigned action = ODA_DRAWENTIRE) {
        RecordingSurface surface(face);
        // The item rectangle starts at the origin, so the recorded coordinates are relative to the
        // face.
        button.DrawItem(surface, DrawItemInfo{action, state, QRect(QPoint(0, 0), face)});
        return surface.calls;
    }

    QWidget parent;
    OwnerDrawButton* window = new OwnerDrawButton(&parent);
    ImageButton button;
};

TEST_F(ImageButtonTest, IconWithoutTextIsCentredAndMovesWhenPushed) {
    button.SetIcon(BlackIcon(), 16, 16);
    const struct {
        QSize face;
        unsigned state;
        QStringList expected;
    } cases[] = {
        {{28, 23}, 0, {"frame 0,0 28x23", "icon 6,3 16x16"}},
        {{28, 23}, ODS_SELECTED, {"frame 0,0 28x23 pushed", "icon 7,4 16x16"}},
        {{27, 22}, 0, {"frame 0,0 27x22", "icon 5,3 16x16"}},
        // Halving rounds down, also when the face is smaller than the image.
        {{11, 11}, 0, {"frame 0,0 11x11", "icon -3,-3 16x16"}},
    };
    // Centring halves the spare space. On 28 x 23 the spare is 12 and 7, giving 6,3, and pushing
    // adds one to each, giving 7,4. On 27 x 22 the spare is 11 and 6, giving 5,3. On 11 x 11 the
    // spare is -5, which halves to -3, so it rounds toward minus infinity rather than toward zero.
    for (const auto& c : cases) {
        EXPECT_EQ(Draw(c.face, c.state), c.expected) << c.face.width() << "x" << c.face.height();
    }
}

TEST_F(ImageButtonTest, DisabledButtonDrawsTheDisabledLookAndNeverAFocusRectangle) {
    button.SetIcon(BlackIcon(), 16, 16);
    // A disabled full drawing leaves out the focus rectangle even with ODS_FOCUS set, and a
    // focus-only drawing while disabled draws nothing.
    EXPECT_EQ(Draw({28, 23}, ODS_DISABLED | ODS_FOCUS),
              QStringList({"frame 0,0 28x23", "icon 6,3 16x16 disabled"}));
    EXPECT_EQ(Draw({28, 23}, ODS_DISABLED, ODA_FOCUS), QStringList());

    ImageButton bitmapButton;
    // The disabled face draws the second bitmap (green) and the enabled face the first (red). Both
    // sit at 8,5, because (28 - 12) / 2 = 8 and (23 - 12) / 2 = 5.
    bitmapButton.SetBitmap(Bitmap(Qt::red), Bitmap(Qt::green), 12, 12);
    RecordingSurface surface({28, 23});
    bitmapButton.DrawItem(surface, {ODA_DRAWENTIRE, ODS_DISABLED, QRect(0, 0, 28, 23)});
    bitmapButton.DrawItem(surface, {ODA_DRAWENTIRE, 0, QRect(0, 0, 28, 23)});
    EXPECT_EQ(surface.calls, QStringList({"frame 0,0 28x23", "bitmap(#00ff00) 8,5 12x12 disabled",
                                          "frame 0,0 28x23", "bitmap(#ff0000) 8,5 12x12"}));
}

TEST_F(ImageButtonTest, FocusOnlyDrawingInvertsTheRectangleOnlyWhenTheFocusChanged) {
    button.SetIcon(BlackIcon(), 16, 16);
    const struct {
        unsigned action;
        unsigned state;
        QStringList expected;
    } steps[] = {
        {ODA_DRAWENTIRE, ODS_FOCUS, {"frame 0,0 28x23", "icon 6,3 16x16", "focus 3,3 22x17"}},
        {ODA_FOCUS, ODS_FOCUS, {}},
        {ODA_FOCUS, 0, {"focus 3,3 22x17"}},
        {ODA_FOCUS, 0, {}},
        {ODA_FOCUS, ODS_FOCUS, {"focus 3,3 22x17"}},
        // The focus rectangle does not move with the pushed content.
        {ODA_SELECT,
         ODS_FOCUS | ODS_SELECTED,
         {"frame 0,0 28x23 pushed", "icon 7,4 16x16", "focus 3,3 22x17"}},
    };
    int step = 0;
    // The steps share one button, which remembers the focus state it last drew. A focus-only
    // drawing draws the rectangle only when ODS_FOCUS differs from that state, so a repeated state
    // draws nothing. The rectangle is the 28 x 23 face inset by three pixels on each side.
    for (const auto& s : steps) {
        EXPECT_EQ(Draw({28, 23}, s.state, s.action), s.expected) << "step " << step++;
    }
}

TEST_F(ImageButtonTest, FocusRectangleInsetGrowsWithTheFaceUpToThreePixels) {
    const struct {
        QSize face;
        bool border;
        const char* expected;
    } cases[] = {
        {{8, 8}, false, "focus 2,2 4x4"},    {{20, 20}, false, "focus 3,3 14x14"},
        {{30, 11}, false, "focus 2,2 26x7"}, {{16, 13}, false, "focus 3,3 10x7"},
        {{7, 7}, false, "focus 1,1 5x5"},    {{3, 3}, false, "focus 0,0 3x3"},
        {{10, 10}, true, "focus 3,3 4x4"},  // the border takes a pixel first: 8 px left
    };
    // Every case fits an inset of a quarter of the shorter side, capped at three. For example, 30
    // x 11 gives 11 / 4 = 2 and 7 x 7 gives 1. With a border, 10 x 10 first loses a pixel per
    // side, leaving 8 x 8 with inset 2, which lands at 3,3 with size 4x4.
    for (const auto& c : cases) {
        button.SetDrawBorder(c.border);
        // In a full drawing the focus rectangle comes last.
        const QStringList calls = Draw(c.face, ODS_FOCUS);
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.last(), c.expected) << c.face.width() << "x" << c.face.height();
    }
}

TEST_F(ImageButtonTest, IconTakesPrecedenceOverBitmap) {
    button.SetIcon(BlackIcon(), 16, 16);
    button.SetBitmap(Bitmap(Qt::red), Bitmap(Qt::green), 12, 12);
    // The 12 x 12 size from the later SetBitmap call also governs the icon, centring it at 8,5.
    EXPECT_EQ(Draw({28, 23}, 0), QStringList({"frame 0,0 28x23", "icon 8,5 12x12"}));

    // Clearing the icon keeps the bitmap and the size.
    button.SetIcon(QIcon(), 16, 16);
    // The empty icon falls back to the bitmap, and its 16 x 16 size argument is not applied.
    EXPECT_EQ(Draw({28, 23}, 0), QStringList({"frame 0,0 28x23", "bitmap(#ff0000) 8,5 12x12"}));

    // Setting an icon drops the bitmap.
    button.SetIcon(BlackIcon(), 16, 16);
    // The non-empty icon dropped the bitmap, so clearing the icon leaves only the frame.
    button.SetIcon(QIcon(), 0, 0);
    EXPECT_EQ(Draw({28, 23}, 0), QStringList({"frame 0,0 28x23"}));
}

TEST_F(ImageButtonTest, TextIsCentredRightOfTheImageAndNeverStartsLeftOfThatSpace) {
    const struct {
        bool icon;
        QString text;
        int width;
        unsigned state;
        QStringList expected;
    } cases[] = {
        {true, "Open", 100, 0, {"frame 0,0 100x23", "icon 4,3 16x16", "text 'Open' 52,4"}},
        {true, "Ope", 101, 0, {"frame 0,0 101x23", "icon 4,3 16x16", "text 'Ope' 55,4"}},
        {true,
         "Programmer",
         60,
         0,
         {"frame 0,0 60x23", "icon 4,3 16x16", "text 'Programmer' 28,4"}},
        {true,
         "Open",
         100,
         ODS_SELECTED | ODS_DISABLED,
         {"frame 0,0 100x23 pushed", "icon 5,4 16x16 disabled", "text 'Open' 53,5 disabled"}},
        // Measured with its "&": the platform's extent call does not know mnemonics.
        {false, "&Open", 100, 0, {"frame 0,0 100x23", "text '&Open' 35,4"}},
    };
    // Text is centred in the space right of the image. When it is too wide for that space, as
    // "Programmer" is at 60, it is held at that space's left edge. A pushed face moves image and
    // text together by one pixel.
    for (const auto& c : cases) {
        ImageButton textButton;
        // A fresh button per case keeps an icon from one case out of the next.
        textButton.Attach(window);
        if (c.icon) textButton.SetIcon(BlackIcon(), 16, 16);
        window->setText(c.text);
        RecordingSurface surface({c.width, 23});
        textButton.DrawItem(surface, {ODA_DRAWENTIRE, c.state, QRect(0, 0, c.width, 23)});
        EXPECT_EQ(surface.calls, c.expected) << c.text.toStdString() << " in " << c.width;
    }
}

TEST_F(ImageButtonTest, ExplicitLayoutUsesFixedPositionsAndCentresMinusOne) {
    button.SetIcon(BlackIcon(), 16, 16);
    window->setText("Go");
    // The arguments read as image x, image y, text x, text y, where -1 means centred. Here the
    // image's y becomes the centred 3 and the text's x becomes the centred 24.
    button.SetExplicitLayout(2, -1, -1, 5);
    EXPECT_EQ(Draw({60, 23}, 0),
              QStringList({"frame 0,0 60x23", "icon 2,3 16x16", "text 'Go' 24,5"}));
    // Only a centred text is lifted by a pixel.
    button.SetExplicitLayout(2, 1, 30, -1);
    // Pushing adds one to every position, fixed or centred: image 2,1 becomes 3,2 and text x 30
    // becomes 31.
    EXPECT_EQ(Draw({60, 23}, ODS_SELECTED),
              QStringList({"frame 0,0 60x23 pushed", "icon 3,2 16x16", "text 'Go' 31,5"}));
}

TEST_F(ImageButtonTest, BorderIsDrawnRoundTheFaceAndTheCornerMarkInsideIt) {
    button.SetDrawBorder(true);
    button.SetCornerMark(true, Qt::red);
    // The border takes the outer pixel, shrinking the frame to 1,1 26x21. The corner mark is seven
    // red rows from y 3 to 9, each one pixel shorter than the row before.
    EXPECT_EQ(
        Draw({28, 23}, ODS_SELECTED),
        QStringList({"rectangle 0,0 28x23", "frame 1,1 26x21 pushed", "line 3..10 y=3 #ff0000",
                     "line 3..9 y=4 #ff0000", "line 3..8 y=5 #ff0000", "line 3..7 y=6 #ff0000",
                     "line 3..6 y=7 #ff0000", "line 3..5 y=8 #ff0000", "line 3..4 y=9 #ff0000"}));
}

TEST(ImageButtonBinding, LeavesItsButtonWhenEitherGoesFirst) {
    OwnerDrawButton window;
    {
        ImageButton button;
        button.Attach(&window);
        // The button's destruction at the end of the block must clear this handler.
        EXPECT_EQ(window.DrawHandler(), &button);
    }
    EXPECT_EQ(window.DrawHandler(), nullptr);

    ImageButton button;
    auto doomed = std::make_unique<OwnerDrawButton>();
    // Here the window goes first, and the button has to keep drawing without it.
    button.Attach(doomed.get());
    doomed.reset();
    button.SetIcon(BlackIcon(), 16, 16);  // no window left to redraw
    RecordingSurface surface({28, 23});
    button.DrawItem(surface, {ODA_DRAWENTIRE, 0, QRect(0, 0, 28, 23)});
    EXPECT_EQ(surface.calls, QStringList({"frame 0,0 28x23", "icon 6,3 16x16"}));
}

}  // namespace
