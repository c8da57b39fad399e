#pragma once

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
    // "Записать": writes the boxes, after the user has agreed to the chip erase it begins with.
    void WriteFuses();

    // The dialog has no list: a line told to it is a box.
    void AppendMessage(const QString& text) override { ShowMessage(text); }

protected:
    void DoDataExchange(DataExchange& dx) override;

private:
    DeviceSession m_session;
    FuseSet m_fuses;  // every bit unprogrammed, so every box is clear until a read
};

const DialogTemplate& FuseDialogTemplate();
