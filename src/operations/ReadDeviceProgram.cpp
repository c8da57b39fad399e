#include "operations/DeviceRun.h"
#include "operations/FileDialogs.h"
#include "operations/ShowFirmwareDescriptor.h"
#include "programmer/ProgrammerOutputFile.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

// Reads the device's program into a file of the user's choice, makes it the program file and
// describes it. The description follows a failed read too: it tells what the file now holds.
void MainDialog::ReadDeviceProgram() {
    {
        const ProgrammerOutputFile output;
        const std::optional<QString> chosen = AskFileToWrite(*this, ProgramFileSaveRequest());
        if (!chosen) return;
        m_programFile = *chosen;
        UpdateData(false);

        const ProcessOutcome outcome = m_programmer.Run(OptionText::ReadProgram, m_programFile);
        ReportRunOutcomeWithBox(*this, outcome);
        // A read that never ran leaves nothing new to describe.
        if (!outcome.started) return;
    }
    ShowFirmwareDescriptor(*this, m_programFile);
    EnableControl(IDC_UPDATE_DEVICE, true);
}
