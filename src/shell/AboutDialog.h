#pragma once

#include "platform/Dialog.h"

// The label that shows the program's version.
inline constexpr int IDC_VERSION_LABEL = 1017;

// The About box: the version read from the program file "qor" in the current directory.
class AboutDialog : public Dialog {
    Q_OBJECT
public:
    explicit AboutDialog(Services& services, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
};
