#pragma once

#include "platform/DialogTemplate.h"

// The main window's dialog template and its menu bar.
const DialogTemplate& MainDialogTemplate();
const MenuTemplate& MainMenuTemplate();
