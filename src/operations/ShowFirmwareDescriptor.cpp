/*
 * Reads the program file's descriptor once and takes one of three outcomes. Its lines go to the
 * list, an unopenable file gets a box, and a record too short to hold a description throws, so the
 * dispatch ends the command.
 */
#include "ShowFirmwareDescriptor.h"

#include "firmware/FirmwareDescriptorReader.h"
#include "platform/CommandError.h"
#include "shell/MainDialog.h"

void ShowFirmwareDescriptor(MainDialog& dialog, QString path) {
    const FirmwareDescriptorResult result = ReadFirmwareDescriptor(path);
    switch (result.failure) {
        case FirmwareDescriptorFailure::None:
            for (const QString& line : result.lines) dialog.AppendMessage(line);
            return;
        case FirmwareDescriptorFailure::CannotOpen:
            dialog.ShowMessage(result.message);
            return;
        case FirmwareDescriptorFailure::RecordTooShort:
            throw InvalidArgumentError(result.message);
    }
}
