#pragma once

#include "platform/Dialog.h"

class MainDialog;

// Controls of the programmer settings dialog
inline constexpr int IDC_PORT_LIST = 1011;
inline constexpr int IDC_INIT_FUSES = 1037;

// The programmer settings: the adapter's port (fixed, shown disabled) and the choice to
// initialise the fuse bits, stored in the profile; the choice is kept by the main window for
// the rest of the run.
class ProgrammerSettingsDialog : public Dialog {
    Q_OBJECT
public:
    ProgrammerSettingsDialog(Services& services, MainDialog& mainWindow, QWidget* parent = nullptr);
    ~ProgrammerSettingsDialog() override;

    MainDialog& m_mainWindow;
    int m_initFuses = 0;

protected:
    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
};
