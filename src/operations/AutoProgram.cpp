#include "shell/MainDialog.h"

// Auto-programming runs the stored profile; it is built with the profile's settings dialog.
void MainDialog::AutoProgram() {}
