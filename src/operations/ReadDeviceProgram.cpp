#include "operations/DeviceRun.h"
#include "operations/FileDialogs.h"
#include "operations/ShowFirmwareDescriptor.h"
#include "programmer/ProgrammerOutputFile.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

// Reads the device's program into a file of the user's choice, makes it the program file and
// describes it. A failed read leaves the program field and the update button as they were: the
// chosen file need not hold the device's program.
void MainDialog::ReadDeviceProgram() {
    QString readFile;
    {
        const ProgrammerOutputFile output;
        const std::optional<QString> chosen = AskFileToWrite(*this, ProgramFileSaveRequest());
        if (!chosen) return;
        const ProcessOutcome outcome = m_programmer.Run(OptionText::ReadProgram, *chosen);
        if (!ReportRunOutcomeWithBox(*this, outcome)) return;
        readFile = *chosen;
    }
    m_programFile = readFile;
    UpdateData(false);
    ShowFirmwareDescriptor(*this, m_programFile);
    EnableControl(IDC_UPDATE_DEVICE, true);
}
