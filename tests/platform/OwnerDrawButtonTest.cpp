/*
 * Checks that OwnerDrawButton asks its OwnerDrawHandler to draw only when something about the
 * button changes, and with the action and state flags the platform's owner-draw protocol would
 * send. RecordingHandler logs each DrawItem request. Paint forces one immediate repaint and
 * returns the requests made during it, so an empty result means the button reused its kept face.
 * The fixture places the button beside a line edit that holds the focus at the start, then paints
 * once so the first full draw is out of the way.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "platform/DrawingSurface.h"
#include "platform/OwnerDrawButton.h"

namespace {

using Drawing = std::pair<unsigned, unsigned>;  // action, state
using Drawings = std::vector<Drawing>;

class RecordingHandler : public OwnerDrawHandler {
public:
    void DrawItem(DrawingSurface& surface, const DrawItemInfo& info) override {
        drawings.emplace_back(info.itemAction, info.itemState);
        // Only the rectangles of the latest request are kept.
        rcItem = info.rcItem;
        client = surface.ClientRect();
    }
    Drawings drawings;
    QRect rcItem;
    QRect client;
};

class OwnerDrawButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        top.resize(120, 60);
        button->setGeometry(10, 10, 28, 23);
        other->setGeometry(50, 10, 60, 23);
        button->SetDrawHandler(&handler);
        other->setFocus();  // the button would otherwise take it as the first tab stop
        top.show();
        QApplication::setActiveWindow(&top);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
        // The initial full draw happens here, so each test starts with a face already kept.
        Paint();
    }

    // What the handler was asked to draw by one paint of the button.
    Drawings Paint() {
        // Cleared first so the result holds only this repaint's requests; repaint paints at once,
        // whereas update only schedules a paint.
        handler.drawings.clear();
        button->repaint();
        return handler.drawings;
    }

    QWidget top;
    // Both widgets are parented to top, which deletes them with itself.
    OwnerDrawButton* button = new OwnerDrawButton(&top);
    QLineEdit* other = new QLineEdit(&top);
    RecordingHandler handler;
};

TEST_F(OwnerDrawButtonTest, FaceIsDrawnOnceAndKeptBetweenPaints) {
    // Setting the handler again drops the kept face, so the next paint asks for a full draw.
    button->SetDrawHandler(&handler);
    EXPECT_EQ(Paint(), Drawings({{ODA_DRAWENTIRE, 0}}));
    // Both the item rectangle and the surface's client rectangle are the 28 by 23 size set in
    // SetUp, with the origin at the button's own corner.
    EXPECT_EQ(handler.rcItem, QRect(0, 0, 28, 23));
    EXPECT_EQ(handler.client, QRect(0, 0, 28, 23));
    EXPECT_EQ(Paint(), Drawings());
    // An update with nothing changed still reuses the kept face.
    button->update();
    EXPECT_EQ(Paint(), Drawings());
}

// The steps run in order on one button, and each expected state depends on the steps before it;
// release expects ODS_FOCUS because focus in came earlier.
TEST_F(OwnerDrawButtonTest, EachChangeAsksForTheDrawingThePlatformWouldSend) {
    const struct {
        const char* change;
        std::function<void(OwnerDrawButton&, QWidget&)> apply;
        Drawings expected;
    } steps[] = {
        {"focus in", [](OwnerDrawButton& b, QWidget&) { b.setFocus(); }, {{ODA_FOCUS, ODS_FOCUS}}},
        {"press",
         [](OwnerDrawButton& b, QWidget&) { b.setDown(true); },
         {{ODA_SELECT, ODS_FOCUS | ODS_SELECTED}}},
        {"release",
         [](OwnerDrawButton& b, QWidget&) { b.setDown(false); },
         {{ODA_SELECT, ODS_FOCUS}}},
        {"focus out", [](OwnerDrawButton&, QWidget& o) { o.setFocus(); }, {{ODA_FOCUS, 0}}},
        {"text", [](OwnerDrawButton& b, QWidget&) { b.setText("&Go"); }, {{ODA_DRAWENTIRE, 0}}},
        {"size", [](OwnerDrawButton& b, QWidget&) { b.resize(30, 23); }, {{ODA_DRAWENTIRE, 0}}},
        {"invalidate",
         [](OwnerDrawButton& b, QWidget&) { b.Invalidate(true); },
         {{ODA_DRAWENTIRE, 0}}},
        {"focus in again",
         [](OwnerDrawButton& b, QWidget&) { b.setFocus(); },
         {{ODA_FOCUS, ODS_FOCUS}}},
        // Disabling takes the focus away; the focus goes first, then the new face.
        {"disable",
         [](OwnerDrawButton& b, QWidget&) { b.setEnabled(false); },
         {{ODA_FOCUS, ODS_DISABLED}, {ODA_DRAWENTIRE, ODS_DISABLED}}},
        {"enable", [](OwnerDrawButton& b, QWidget&) { b.setEnabled(true); }, {{ODA_DRAWENTIRE, 0}}},
    };
    for (const auto& step : steps) {
        step.apply(*button, *other);
        EXPECT_EQ(Paint(), step.expected) << step.change;
    }
    // The size step widened the button to 30, and every full draw after it uses that rectangle.
    EXPECT_EQ(handler.rcItem, QRect(0, 0, 30, 23));
}

TEST_F(OwnerDrawButtonTest, StaysAPushButtonForMouseAndKeyboard) {
    // A click by mouse and one by the Space key must each emit clicked, so owner drawing leaves
    // normal button input intact.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
}

}  // namespace
