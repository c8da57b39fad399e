/*
 * Runs one parameterised test per dialog class in the table. Each entry's factory builds its
 * dialog from the fixture's fake services and, where needed, from the shared main window. The test
 * then checks that the dialog's control tables match its template and creates it. The fixture
 * builds its members in declaration order, so the services bundle exists before the main window
 * that takes it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FakeServices.h"
#include "ScratchDir.h"
#include "fuses/AutoProgSettingsDialog.h"
#include "fuses/FuseDialog.h"
#include "fuses/ProgrammerSettingsDialog.h"
#include "shell/AboutDialog.h"
#include "shell/MainDialog.h"

namespace {

// A table row: `name` labels the test instance and its printout, and `make` builds the dialog from
// the fixture's services and main window.
struct ProgramDialog {
    const char* name;
    std::function<std::unique_ptr<Dialog>(Services&, MainDialog&)> make;
};

// Every dialog class of the program.
const ProgramDialog kProgramDialogs[] = {
    {"MainDialog", [](Services& s, MainDialog&) { return std::make_unique<MainDialog>(s); }},
    {"AboutDialog", [](Services& s, MainDialog&) { return std::make_unique<AboutDialog>(s); }},
    {"AutoProgSettingsDialog",
     [](Services& s, MainDialog&) { return std::make_unique<AutoProgSettingsDialog>(s); }},
    {"FuseDialog",
     [](Services& s, MainDialog& main) {
         // FuseDialog works on the main window's programmer, so it is built against the fixture's
         // main window rather than a fresh one.
         return std::make_unique<FuseDialog>(s, main.Programmer());
     }},
    {"ProgrammerSettingsDialog",
     [](Services& s, MainDialog& main) {
         return std::make_unique<ProgrammerSettingsDialog>(s, main.m_initFuses);
     }},
};

// Without this overload, gtest would print a failing parameter as raw bytes, because the struct
// holds a `std::function`. With it, the dialog's name is printed.
void PrintTo(const ProgramDialog& dialog, std::ostream* out) { *out << dialog.name; }

// Member order matters here: `services` is initialised from `fakes`, and `mainWindow` from
// `services`. Moving a line above the one it depends on would use an unconstructed member.
class ProgramDialogs : public ::testing::TestWithParam<ProgramDialog> {
protected:
    ScratchDir scratch;  // the main window writes its start-up log into the current directory
    FakeServices fakes;
    // Taken from `fakes`, which must already be constructed, so this line has to stay below it.
    Services services = fakes.Bundle();
    MainDialog mainWindow{services};
};

}  // namespace

TEST_P(ProgramDialogs, TablesFitTheTemplate) {
    const std::unique_ptr<Dialog> dialog = GetParam().make(services, mainWindow);
    // Each mismatch line is joined with newlines, so an empty string means every table fits, and a
    // failure prints one mismatch per line.
    EXPECT_EQ(dialog->CheckTables().join('\n'), QString());
    dialog->Create();  // stops a debug build at once when they do not
}

// The generator names each instance after its table entry, e.g.
// `All/ProgramDialogs.TablesFitTheTemplate/FuseDialog`. Table names must therefore stay valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(All, ProgramDialogs, ::testing::ValuesIn(kProgramDialogs),
                         [](const auto& info) { return std::string(info.param.name); });
