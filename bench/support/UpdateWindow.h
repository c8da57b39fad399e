#pragma once

#include <QString>

#include "FakeServices.h"
#include "platform/QtServices.h"
#include "programmer/QtProcessLauncher.h"
#include "shell/MainDialog.h"

// The main window as the update benchmarks drive it: the programmer started for real, the
// user's answers scripted, the program file chosen. With `realPauses` the update's pauses take
// their time; without, they take none.
struct UpdateWindow {
    UpdateWindow(const QString& programFile, bool realPauses)
        : services{fakes.messageBox,
                   fakes.fileDialog,
                   fakes.waitCursor,
                   realPauses ? static_cast<ClockService&>(clock) : fakes.clock,
                   realPauses ? static_cast<SleepService&>(sleep) : fakes.sleep,
                   fakes.profile,
                   fakes.osVersion,
                   launcher,
                   fakes.helpViewer},
          dialog(services) {
        dialog.Create();
        dialog.m_programFile = programFile;
    }

    // One update that saves the settings to `settingsPath`; true when it ran through to its
    // line of success.
    bool Update(const QString& settingsPath) {
        const int linesBefore = dialog.m_messageList.GetCount();
        fakes.fileDialog.Choose(settingsPath);
        dialog.UpdateDevice();
        return dialog.m_messageList.GetCount() == linesBefore + 5 &&
               dialog.m_messageList.GetText(linesBefore + 4).contains("успешно завершено");
    }

    FakeServices fakes;
    QtClock clock;
    QtSleep sleep;
    QtProcessLauncher launcher;
    Services services;
    MainDialog dialog;
};
