#pragma once

#include "platform/Dialog.h"

// The About box.
class AboutDialog : public Dialog {
    Q_OBJECT
public:
    explicit AboutDialog(Services& services, QWidget* parent = nullptr);
};
