/*
 * Exercises Dialog through SampleDialog, which is built from a fixed template with a group box, an
 * edit, a check box, a two-item drop-down list, a throwing push button and an OK button. The
 * constructor binds handlers from a static table, and DoDataExchange pairs three members with
 * their controls. Each test calls Create or DoModal before it reaches controls by id. The tests
 * cover exchange in both directions, dialog-unit layout and stacking, the error report for a
 * throwing handler, command enabling, the Enter key, the close box and opening the window menu.
 * FakeServices records the message boxes shown, so the error test can inspect them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FakeServices.h"
#include "platform/CommandError.h"
#include "platform/Dialog.h"

namespace {

constexpr int IDC_NAME = 10;
constexpr int IDC_FLAG = 11;
constexpr int IDC_CHOICE = 12;
constexpr int IDC_FAIL = 13;
// Command ids with no control: ID_REFUSED has a CommandEnable handler that disables it, while
// ID_ALLOWED has no such handler.
constexpr int ID_REFUSED = 100;
constexpr int ID_ALLOWED = 101;

// The two templates differ only in whether OK carries CS_DEFAULT_BUTTON; both are built once by
// the same lambda and kept as statics, so the returned reference stays valid for the life of any
// dialog.
const DialogTemplate& SampleTemplate(bool withDefaultButton) {
    using K = ControlKind;
    static const auto make = [](bool defaultButton) {
        // The four numbers after each control's text are x, y, width and height in dialog units,
        // as the layout test reads them for the edit and the Fail button.
        return DialogTemplate{
            1,
            QStringLiteral("Sample"),
            QStringLiteral("MS Sans Serif"),
            8,
            200,
            100,
            DS_SYSMENU,
            0,
            {
                {IDC_STATIC, K::GroupBox, {}, 2, 2, 196, 70},
                {IDC_NAME, K::Edit, {}, 10, 10, 100, 14},
                {IDC_FLAG, K::CheckBox, QStringLiteral("Flag"), 10, 30, 50, 10},
                {IDC_CHOICE,
                 K::DropDownList,
                 {},
                 10,
                 45,
                 60,
                 50,
                 CS_NONE,
                 {QStringLiteral("LPT1"), QStringLiteral("LPT2")}},
                {IDC_FAIL, K::PushButton, QStringLiteral("Fail"), 120, 10, 50, 14},
                {IDOK, K::PushButton, QStringLiteral("OK"), 120, 80, 50, 14,
                 defaultButton ? unsigned(CS_DEFAULT_BUTTON) : unsigned(CS_NONE)},
            }};
    };
    static const DialogTemplate plain = make(false);
    static const DialogTemplate withDefault = make(true);
    return withDefaultButton ? withDefault : plain;
}

class SampleDialog : public Dialog {
public:
    SampleDialog(Services& services, bool withDefaultButton)
        : Dialog(SampleTemplate(withDefaultButton), services) {
        using On = ::On<SampleDialog>;
        // Built once for all instances; ID_REFUSED has both a Command row and a CommandEnable row,
        // so the tests can see that a refused command never reaches Count.
        static const BindingTable<SampleDialog> table{
            On::EditChange(IDC_NAME, &SampleDialog::OnNameChanged),
            On::Clicked(IDC_FAIL, &SampleDialog::Fail),
            On::Command(ID_REFUSED, &SampleDialog::Count),
            On::Command(ID_ALLOWED, &SampleDialog::Count),
            On::CommandEnable(ID_REFUSED, &SampleDialog::Refuse),
        };
        Bind(table);
    }

    // UpdateData picks the direction: loading fills the controls from the members, saving fills
    // the members from the controls; choice is a zero-based item index, so 1 selects LPT2.
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(IDC_NAME, name);
        dx.Check(IDC_FLAG, flag);
        dx.ComboIndex(IDC_CHOICE, choice);
    }

    void OnNameChanged() { ++nameChanges; }
    // Throws from a click handler so the test can follow the exception to the message box service.
    void Fail() { throw InvalidArgumentError(QStringLiteral("line too short in a.hex")); }
    void Count() { ++commands; }
    void Refuse(CommandUI& ui) { ui.Enable(false); }

    QString name;
    int flag = 0;
    int choice = -1;
    int nameChanges = 0;
    int commands = 0;
};

class DialogTest : public ::testing::Test {
protected:
    FakeServices fakes;
    // Initialised from fakes, so fakes must stay declared above it.
    Services services = fakes.Bundle();
};

}  // namespace

TEST_F(DialogTest, ExchangeMovesValuesBothWaysWithoutNotifying) {
    SampleDialog dialog(services, false);
    dialog.name = "Иванов";
    dialog.flag = 1;
    dialog.choice = 1;
    dialog.Create();  // the default initialisation loads the members

    EXPECT_EQ(dialog.ControlText(IDC_NAME), "Иванов");
    EXPECT_TRUE(dialog.ControlAs<QCheckBox>(IDC_FLAG)->isChecked());
    EXPECT_EQ(dialog.ControlAs<QComboBox>(IDC_CHOICE)->currentText(), "LPT2");
    // Loading the edit during Create fires no EditChange, so the exchange is not counted as a
    // change by the user.
    EXPECT_EQ(dialog.nameChanges, 0);

    dialog.ControlAs<QLineEdit>(IDC_NAME)->setText("Петров");  // a change from outside
    EXPECT_EQ(dialog.nameChanges, 1);
    dialog.ControlAs<QCheckBox>(IDC_FLAG)->setChecked(false);
    dialog.ControlAs<QComboBox>(IDC_CHOICE)->setCurrentIndex(0);
    // true saves the controls into the members.
    dialog.UpdateData(true);
    EXPECT_EQ(dialog.name, "Петров");
    EXPECT_EQ(dialog.flag, 0);
    EXPECT_EQ(dialog.choice, 0);
}

TEST_F(DialogTest, ControlsSitAtTheirDialogUnitsAndGroupBoxesStayBehind) {
    SampleDialog dialog(services, false);
    dialog.Create();
    const QRect name = dialog.Control(IDC_NAME)->geometry();
    const QRect fail = dialog.Control(IDC_FAIL)->geometry();
    ASSERT_GT(name.width(), 0);
    // x 10 and 120, widths 100 and 50: one scale for all of them.
    EXPECT_NEAR(fail.x(), 12 * name.x(), 12);
    EXPECT_NEAR(2 * fail.width(), name.width(), 2);
    // Width 100 against x 10 gives the same factor of ten; each tolerance allows for pixel
    // rounding.
    EXPECT_NEAR(name.width(), 10 * name.x(), 10);
    // The group box was built first but must not cover the controls inside it.
    const QWidget* atName = dialog.ClientArea()->childAt(name.center());
    EXPECT_EQ(atName, dialog.Control(IDC_NAME)) << "group box drawn over the edit";
}

TEST_F(DialogTest, AFailedCommandEndsWithTheStandardErrorReport) {
    SampleDialog dialog(services, false);
    dialog.Create();
    dialog.ControlAs<QPushButton>(IDC_FAIL)->click();
    // The dialog catches the handler's exception and shows exactly one box, titled with the
    // application name, holding the exception text and owned by the dialog.
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes.messageBox.shown[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(fakes.messageBox.shown[0].text, "line too short in a.hex");
    EXPECT_EQ(fakes.messageBox.shown[0].owner, &dialog);
}

TEST_F(DialogTest, ADisabledCommandIsNotCarriedOut) {
    SampleDialog dialog(services, false);
    dialog.Create();
    // The enable handler runs first; Refuse disables ID_REFUSED, so Count is skipped, while
    // ID_ALLOWED has no enable handler and runs.
    dialog.ExecuteCommand(ID_REFUSED);
    EXPECT_EQ(dialog.commands, 0);
    dialog.ExecuteCommand(ID_ALLOWED);
    EXPECT_EQ(dialog.commands, 1);
}

TEST_F(DialogTest, EnterClicksTheDefaultButtonElseRunsTheOkProcessing) {
    // Without a default button, Enter goes straight to the OK processing, so OK's clicked signal
    // stays silent; with one, Enter clicks that button.
    for (bool withDefault : {false, true}) {
        SampleDialog dialog(services, withDefault);
        dialog.Create();
        bool clicked = false;
        QObject::connect(dialog.ControlAs<QPushButton>(IDOK), &QPushButton::clicked,
                         [&] { clicked = true; });
        // A zero-delay timer fires only inside the modal loop that DoModal starts, so the controls
        // exist when the text is typed and Return is sent.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.ControlAs<QLineEdit>(IDC_NAME)->setText("typed");
            QTest::keyClick(dialog.Control(IDC_FLAG), Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(clicked, withDefault);
        EXPECT_EQ(dialog.name, "typed") << "OK saves the controls into the members";
    }
}

TEST_F(DialogTest, TheWindowMenuOpensFromTheFreeAreaAndFromTheKeyboard) {
    SampleDialog dialog(services, false);
    dialog.Create();
    dialog.show();
    // Once the window is exposed, the client area and its children have real geometry before any
    // events are sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A right click on a control leaves the window menu closed; one on the free area opens it.
    QWidget* client = dialog.ClientArea();
    // Geometry is relative to the parent, so this point is in client-area coordinates, as the
    // event expects.
    const QPoint onButton = dialog.Control(IDC_FAIL)->geometry().center();
    QContextMenuEvent onControl(QContextMenuEvent::Mouse, onButton, client->mapToGlobal(onButton));
    QApplication::sendEvent(client, &onControl);
    EXPECT_FALSE(dialog.WindowMenu()->isVisible());
    // A point near the top-right corner of the client area that no control covers.
    const QPoint free(client->width() - 2, 2);
    QContextMenuEvent onFreeArea(QContextMenuEvent::Mouse, free, client->mapToGlobal(free));
    QApplication::sendEvent(client, &onFreeArea);
    EXPECT_TRUE(dialog.WindowMenu()->isVisible());
    dialog.WindowMenu()->hide();

    // Shift+F10 is the keyboard route to the same menu.
    QTest::keyClick(&dialog, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(dialog.WindowMenu()->isVisible());
    dialog.WindowMenu()->hide();
}

TEST_F(DialogTest, TheCloseBoxCancels) {
    SampleDialog dialog(services, false);
    // Closing while DoModal runs must end the modal loop with IDCANCEL.
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
