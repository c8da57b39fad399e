#pragma once

#include "platform/Dialog.h"

// Controls of the programmer settings dialog
inline constexpr int IDC_PORT_LIST = 1011;
inline constexpr int IDC_INIT_FUSES = 1037;

// The programmer settings: the adapter's port (fixed, shown disabled) and the choice to
// initialise the fuse bits, stored in the profile; the choice is kept by the main window for
// the rest of the run.
class ProgrammerSettingsDialog : public Dialog {
    Q_OBJECT
public:
    // `windowInitFuses`: the main window's choice, which "OK" sets.
    ProgrammerSettingsDialog(Services& services, int& windowInitFuses, QWidget* parent = nullptr);
    ~ProgrammerSettingsDialog() override;

    int m_initFuses = 0;

protected:
    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int& m_windowInitFuses;
};
