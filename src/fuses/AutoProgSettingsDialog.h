#pragma once

#include "fuses/AutoProgProfile.h"
#include "platform/Dialog.h"

// Edits the stored auto-programming profile. Opening shows what is stored; "ОК" stores what the
// boxes show; "Закрыть" and Esc store nothing.
class AutoProgSettingsDialog : public Dialog {
    Q_OBJECT
public:
    explicit AutoProgSettingsDialog(Services& services, QWidget* parent = nullptr);
    ~AutoProgSettingsDialog() override;

protected:
    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    AutoProgProfile m_values;
};
