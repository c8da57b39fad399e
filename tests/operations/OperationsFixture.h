#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "FakeServices.h"
#include "MessageLines.h"
#include "ScratchDir.h"
#include "shell/MainDialog.h"

// A created main window on scripted services, in a scratch working directory.
class OperationsTest : public ::testing::Test {
protected:
    OperationsTest() {
        dialog.Create();
        fakes.messageBox.shown.clear();
    }

    // A click as the user makes it, through the dialog's dispatch.
    void Click(int id) { qobject_cast<QAbstractButton*>(dialog.Control(id))->click(); }

    QStringList Messages() const { return MessageLines(dialog.m_messageList); }

    QStringList CommandLines() const {
        QStringList lines;
        for (const ProcessRequest& request : fakes.processLauncher.requests)
            lines << request.commandLine;
        return lines;
    }

    QStringList BoxTexts() const { return fakes.messageBox.ShownTexts(); }

    ScratchDir scratch;
    FakeServices fakes;
    Services services = fakes.Bundle();
    MainDialog dialog{services};
};
