/*
 * Checks CheckDialogTables against one small dialog template and one menu. Bindings and exchange
 * pairings that each suit their control must give no problems, while each single mismatch must
 * give exactly one problem line that starts with the dialog name, its template id and the
 * offending id. Template and Menu build their tables once as function statics, so every
 * DialogTables from Tables points at the same two objects and only the bindings and pairings vary.
 */
#include <gtest/gtest.h>

#include "platform/DialogTableCheck.h"

namespace {

// Control ids of the template below: IDC_MISSING matches no control and ID_OPEN exists only as a
// menu item, so each one sends a lookup down a different failing path.
constexpr int IDC_NAME = 10;
constexpr int IDC_FLAG = 11;
constexpr int IDC_CHOICE = 12;
constexpr int IDC_GO = 13;
constexpr int IDC_MISSING = 99;
constexpr int ID_OPEN = 100;

const DialogTemplate& Template() {
    using K = ControlKind;
    // A function static lasts for the whole test run, so the pointer that Tables stores in each
    // DialogTables stays valid.
    static const DialogTemplate dialog{
        .id = 7,
        .controls = {{.id = IDC_STATIC, .kind = K::GroupBox},
                     {.id = IDC_NAME, .kind = K::Edit},
                     {.id = IDC_FLAG, .kind = K::CheckBox},
                     {.id = IDC_CHOICE, .kind = K::DropDownList},
                     {.id = IDC_GO, .kind = K::PushButton}},
    };
    return dialog;
}

const MenuTemplate& Menu() {
    // One top-level entry holding a single Open item with ID_OPEN; the cases below treat a Command
    // row for any id not found here as a mistake.
    static const MenuTemplate menu{1, {{QStringLiteral("Файл"), 0, MF_NONE, {{"Open", ID_OPEN}}}}};
    return menu;
}

DialogTables Tables(std::vector<std::pair<int, Notification>> bindings,
                    std::vector<ExchangePairing> pairings) {
    // Pairs the name that prefixes every problem with the shared template and menu; the by-value
    // vectors are moved in.
    return {QStringLiteral("SampleDialog"), &Template(), &Menu(), std::move(bindings),
            std::move(pairings)};
}

}  // namespace

// Every control kind gets a notification it supports, the menu id gets both Command and
// CommandEnable, and each exchange kind is paired with a fitting control; 0xF020 is in neither the
// template nor the menu, yet it passes as a WindowMenuCommand.
TEST(DialogTableCheck, RowsThatFitTheirControlsPass) {
    EXPECT_TRUE(CheckDialogTables(Tables({{IDC_GO, Notification::Clicked},
                                          {IDC_FLAG, Notification::Clicked},
                                          {IDC_NAME, Notification::EditChange},
                                          {IDC_NAME, Notification::EditUpdate},
                                          {IDC_CHOICE, Notification::SelectionChange},
                                          {ID_OPEN, Notification::Command},
                                          {ID_OPEN, Notification::CommandEnable},
                                          {0xF020, Notification::WindowMenuCommand}},
                                         {{IDC_NAME, ExchangeKind::Text},
                                          {IDC_FLAG, ExchangeKind::Check},
                                          {IDC_CHOICE, ExchangeKind::ComboIndex},
                                          {IDC_GO, ExchangeKind::Control}}))
                    .isEmpty());
}

TEST(DialogTableCheck, EachMistakeIsNamedWithTheDialogAndTheId) {
    struct Case {
        const char* what;
        DialogTables tables;
        int id;
    };
    // Each case holds one mistake, so one problem is expected; IDC_GO + 1000 is a command id
    // absent from the menu, and the repeated Clicked row must be reported once rather than once
    // per copy.
    const Case cases[] = {
        {"click on a missing control", Tables({{IDC_MISSING, Notification::Clicked}}, {}),
         IDC_MISSING},
        {"click on an edit", Tables({{IDC_NAME, Notification::Clicked}}, {}), IDC_NAME},
        {"selection change on a check box", Tables({{IDC_FLAG, Notification::SelectionChange}}, {}),
         IDC_FLAG},
        {"edit change on a drop-down list", Tables({{IDC_CHOICE, Notification::EditChange}}, {}),
         IDC_CHOICE},
        {"command outside the menu", Tables({{IDC_GO + 1000, Notification::Command}}, {}),
         IDC_GO + 1000},
        {"the same row twice",
         Tables({{IDC_GO, Notification::Clicked}, {IDC_GO, Notification::Clicked}}, {}), IDC_GO},
        {"check exchange on an edit", Tables({}, {{IDC_NAME, ExchangeKind::Check}}), IDC_NAME},
        {"selection exchange on a check box", Tables({}, {{IDC_FLAG, ExchangeKind::ComboIndex}}),
         IDC_FLAG},
        {"text exchange on a missing control", Tables({}, {{IDC_MISSING, ExchangeKind::Text}}),
         IDC_MISSING},
        {"exchange with a static text", Tables({}, {{IDC_STATIC, ExchangeKind::Control}}),
         IDC_STATIC},
    };
    for (const Case& c : cases) {
        const QStringList problems = CheckDialogTables(c.tables);
        // On failure, printing every problem shows which extra line broke the count.
        ASSERT_EQ(problems.size(), 1) << c.what << ": " << problems.join('\n').toStdString();
        // Only the prefix is fixed, for IDC_NAME it is "SampleDialog (template 7), id 10: ", so
        // the wording after it can change without breaking the test.
        EXPECT_TRUE(
            problems[0].startsWith(QStringLiteral("SampleDialog (template 7), id %1: ").arg(c.id)))
            << c.what << ": " << problems[0].toStdString();
    }
}
