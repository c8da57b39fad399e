#pragma once

#include <optional>

#include "fuses/FuseSet.h"
#include "platform/Dialog.h"
#include "programmer/DeviceProgrammer.h"

// Shows the controller's fuse and lock bits as one check box each, reads them from the
// controller and writes them to it. Its reports are boxes of its own; nothing of it goes to the
// main window's message list.
class FuseDialog : public Dialog {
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

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    // Lists the controller's fuses: the bits as listed, or nothing after a box that said why.
    std::optional<FuseSet> ListController();
    void VerifyWritten(const FuseSet& written);
    FuseSet BoxesShown() const;

    DeviceProgrammer m_programmer;
    FuseSet m_fuses;  // every bit unprogrammed, so every box is clear until a read
    bool m_boxesFromController = false;  // the boxes hold what a read or a check found
};

const DialogTemplate& FuseDialogTemplate();
