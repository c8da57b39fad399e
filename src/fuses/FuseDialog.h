#pragma once

#include <optional>

#include "fuses/FuseSet.h"
#include "operations/DeviceSession.h"
#include "platform/Dialog.h"
#include "platform/MessageSink.h"

// Shows the controller's fuse and lock bits as one check box each, reads them from the
// controller and writes them to it. Its reports are boxes of its own; nothing of it goes to the
// main window's message list.
class FuseDialog : public Dialog, public MessageSink {
    Q_OBJECT
public:
    // Without a parent the main window owns the dialog.
    FuseDialog(Services& services, const DeviceProgrammer& programmer, QWidget* parent = nullptr);

    // "Считать": lists the fuses through the command interpreter into "fuses.txt" and sets the
    // boxes from that listing.
    void ReadFuses();
    // "Записать": writes the boxes, after the user has agreed to the chip erase it begins with,
    // then reads them back and says whether the controller holds what was written.
    void WriteFuses();
    // Shows beside the boxes what they write, in bytes and in words; at every change of a box.
    void ShowMeaning();

    // The dialog has no list: a line told to it is a box.
    void AppendMessage(const QString& text) override { ShowMessage(text); }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    FuseSet BoxesShown() const;

    DeviceSession m_session;
    FuseSet m_fuses;  // every bit unprogrammed, so every box is clear until a read
    bool m_boxesFromController = false;  // the boxes hold what a read or a check found
};

const DialogTemplate& FuseDialogTemplate();
