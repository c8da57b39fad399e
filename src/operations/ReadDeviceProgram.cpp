#include "operations/DeviceRun.h"
#include "operations/FileDialogs.h"
#include "operations/ShowFirmwareDescriptor.h"
#include "programmer/ExitCodes.h"
#include "programmer/ProgrammerOutputFile.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

// Reads the device's program into a file of the user's choice, makes it the program file and
// describes it. The description follows a failed read too: it tells what the file now holds.
void MainDialog::ReadDeviceProgram() {
    {
        const ProgrammerOutputFile output;
        const std::optional<QString> chosen =
            GetServices().fileDialog.Ask(this, ProgramFileSaveRequest());
        if (!chosen) return;
        if (!CheckPassablePaths(*this, {m_programmerDir, *chosen})) return;
        m_programFile = *chosen;
        UpdateData(false);

        const ProcessOutcome outcome = RunDeviceStep(*this, OptionText::ReadProgram, m_programFile);
        if (!outcome.started) {
            ShowMessage(QString::fromLatin1(kCannotFindFileText));
            ReportRunOutcome(*this, outcome);
            return;
        }
        ReportRunOutcome(*this, outcome);
    }
    ShowFirmwareDescriptor(*this, m_programFile);
    EnableControl(IDC_UPDATE_DEVICE, true);
}
