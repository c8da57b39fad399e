/*
 * Builds the main window from its template and menu, binds its menu, button and edit notifications
 * to MainDialog methods through one static table, and prepares the window when it is first shown.
 * The constructor gives the device session this window as its user, together with the shared
 * services, and then applies the bindings. OnInitDialog adds the window-menu items and sets the
 * icons. It then points the programmer at the working directory, with the executable picked for
 * the detected operating system. Enhanced mode is a flag on the session's programmer:
 * ToggleEnhancedMode flips it, and it decides which controls are enabled and how the chip-erase
 * check answers.
 */
#include "MainDialog.h"

#include <QCoreApplication>
#include <QDir>

#include "MainDialogTemplate.h"
#include "programmer/OperatingSystem.h"
#include "StartupLog.h"
#include "res/Resources.h"
#include "res/StringTable.h"

namespace {

const BindingTable<MainDialog>& MainDialogBindings() {
    using On = ::On<MainDialog>;
    // The table is built on the first call and shared by every MainDialog. IDC_HELP_BUTTON is
    // bound both as a click and as a command, so the button and the help menu item both reach
    // ShowHelp. The ids bound to DoNothing get a handler that does nothing.
    static const BindingTable<MainDialog> table{
        On::WindowMenuCommand(IDM_ABOUTBOX, &MainDialog::ShowAbout),
        On::WindowMenuCommand(IDM_ENHANCED_MODE, &MainDialog::ToggleEnhancedMode),
        On::Clicked(IDC_UPDATE_DEVICE, &MainDialog::UpdateDevice),
        On::Clicked(IDC_READ_SETTINGS, &MainDialog::ReadDeviceSettings),
        On::Clicked(IDC_READ_PROGRAM, &MainDialog::ReadDeviceProgram),
        On::Clicked(IDC_AUTOPROGRAM, &MainDialog::AutoProgram),
        On::Clicked(IDC_BROWSE_PROGRAM, &MainDialog::BrowseProgramFile),
        On::Clicked(IDC_BROWSE_SETTINGS, &MainDialog::BrowseSettingsFile),
        On::Clicked(IDC_CLEAR_PROGRAM, &MainDialog::ClearProgramFile),
        On::Clicked(IDC_CLEAR_SETTINGS, &MainDialog::ClearSettingsFile),
        On::EditChange(IDC_PROGRAM_FILE, &MainDialog::OnProgramFileChanged),
        On::EditChange(IDC_SETTINGS_FILE, &MainDialog::OnSettingsFileChanged),
        On::EditUpdate(IDC_PROGRAM_FILE, &MainDialog::DoNothing),
        On::EditDone(IDC_PROGRAM_FILE, &MainDialog::OnProgramFileDone),
        On::Clicked(IDC_HELP_BUTTON, &MainDialog::ShowHelp),
        On::Command(IDC_HELP_BUTTON, &MainDialog::ShowHelp),
        On::Command(ID_APP_ABOUT, &MainDialog::ShowAbout),
        On::Command(ID_FUSE_PROGRAMMING, &MainDialog::OpenFuseDialog),
        On::Command(ID_PROGRAMMER_CHOICE, &MainDialog::OpenProgrammerChoice),
        On::Command(ID_SETTINGS, &MainDialog::OpenProgrammerSettings),
        On::Command(ID_AUTOPROG_SETTINGS, &MainDialog::OpenAutoProgSettings),
        On::Command(ID_OPERATION_JOURNAL, &MainDialog::OpenJournal),
        On::Command(ID_UPDATE_SETTINGS, &MainDialog::DoNothing),
        On::Command(ID_CHIP_ERASE, &MainDialog::DoNothing),
        On::CommandEnable(ID_CHIP_ERASE, &MainDialog::CheckChipErase),
    };
    return table;
}

// The controls that enhanced mode enables and disables, in that order.
constexpr int kEnhancedControls[] = {IDC_READ_SETTINGS, IDC_READ_PROGRAM,
                                     IDC_AUTOPROGRAM,   IDC_SETTINGS_FILE_LABEL,
                                     IDC_SETTINGS_FILE, IDC_BROWSE_SETTINGS};

}  // namespace

MainDialog::MainDialog(Services& services, QWidget* parent)
    : Dialog(MainDialogTemplate(), services, parent, &MainMenuTemplate()),
      m_toolsDir(QCoreApplication::applicationDirPath()),
      m_icon(LoadIconResource(IDR_MAINFRAME)),
      m_session(
          SessionUser{*this, services.messageBox, services.fileDialog, services.waitCursor, this},
          DeviceProgrammer(services.processLauncher, this), services.clock, services.sleep,
          services.profile) {
    Bind(MainDialogBindings());
    // Closing loses the message list, which may name the file the settings were saved in.
    KeepOpenOnEnterAndEsc();
}

MainDialog::~MainDialog() = default;

void MainDialog::DoDataExchange(DataExchange& dx) {
    // The four image buttons and the message list are attached to their controls here. The two
    // file strings are tied to their edits for the data exchange that UpdateData runs.
    dx.Control(IDC_BROWSE_SETTINGS, m_browseSettingsButton);
    dx.Control(IDC_BROWSE_PROGRAM, m_browseProgramButton);
    dx.Control(IDC_CLEAR_SETTINGS, m_clearSettingsButton);
    dx.Control(IDC_CLEAR_PROGRAM, m_clearProgramButton);
    dx.Control(IDC_MESSAGES, m_messageList);
    dx.Text(IDC_PROGRAM_FILE, m_programFile);
    dx.Text(IDC_SETTINGS_FILE, m_settingsFile);
}

bool MainDialog::OnInitDialog() {
    StartupLog log;
    log.Open();
    log.WriteLine(QStringLiteral("QOR AVR Programmer started."));
    // The log lines on either side of the base initialisation show in the startup log whether that
    // call returned.
    Dialog::OnInitDialog();
    log.WriteLine(QStringLiteral("Dialog init started."));

    const QString aboutText = LoadResourceString(IDS_ABOUTBOX);
    const QString enhancedText = LoadResourceString(IDS_ENHANCED_MODE);
    // An empty about text skips all four window-menu additions, including the enhanced-mode item,
    // which is the only binding that reaches ToggleEnhancedMode.
    if (!aboutText.isEmpty()) {
        AppendWindowMenuSeparator();
        AppendWindowMenuItem(IDM_ABOUTBOX, aboutText);
        AppendWindowMenuSeparator();
        AppendWindowMenuItem(IDM_ENHANCED_MODE, enhancedText);
    }
    setWindowIcon(m_icon);
    log.WriteLine(QStringLiteral("Dialog init ok."));

    const QIcon browseIcon = LoadIconResource(IDI_BROWSE);
    const QIcon clearIcon = LoadIconResource(IDI_CLEAR);
    m_browseProgramButton.SetIcon(browseIcon, 16, 16);
    m_browseSettingsButton.SetIcon(browseIcon, 16, 16);
    m_clearProgramButton.SetIcon(clearIcon, 16, 16);
    m_clearSettingsButton.SetIcon(clearIcon, 16, 16);

    // Enhanced mode always starts off, matching the template, where every control in
    // kEnhancedControls starts disabled.
    m_session.Programmer().SetEnhanced(false);
    // The callback shows a message only when the version is not recognised. The resulting class
    // picks the programmer executable, and the current directory is given as its location.
    const OsClass osClass = ClassifyOperatingSystem(
        GetServices().osVersion, [this] { ShowMessage(QString::fromLatin1(kUnrecognisedOsText)); });
    m_session.Programmer().SetLocation(QDir::currentPath(), ProgrammerExeFor(osClass));
    ShowProgrammerInUse();
    log.Close();
    return true;
}

void MainDialog::AppendMessage(const QString& text) { m_messageList.AddString(text); }

// On an empty list this passes -1, which SetCurSel ignores.
void MainDialog::ShowLastMessage() { m_messageList.SetCurSel(m_messageList.GetCount() - 1); }

void MainDialog::ToggleEnhancedMode() {
    DeviceProgrammer& programmer = m_session.Programmer();
    programmer.SetEnhanced(!programmer.Enhanced());
    // Every listed control follows the new flag, so two toggles return all six to their previous
    // state.
    for (int id : kEnhancedControls) EnableControl(id, programmer.Enhanced());
}

void MainDialog::CheckChipErase(CommandUI& ui) {
    const bool enhanced = Programmer().Enhanced();
    // The menu item is enabled only in enhanced mode.
    ui.Enable(enhanced);
    // Kept because it is how the program has always answered this check: "!" in enhanced mode,
    // "!!" outside it. The chip erase command itself does nothing; the update, auto-programming
    // and the fuse write erase where their option texts say so.
    ShowMessage(enhanced ? QStringLiteral("!") : QStringLiteral("!!"));
}

void MainDialog::DoNothing() {}
