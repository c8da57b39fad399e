/*
 * Turns the descriptor reader's result into what the user gets: description lines, a box, or an
 * error thrown to end the command.
 */
#include "operations/DescribeProgramFile.h"

#include "firmware/FirmwareDescriptorReader.h"
#include "platform/CommandError.h"

void DescribeProgramFile(const SessionUser& user, const QString& path) {
    const FirmwareDescriptorResult result = ReadFirmwareDescriptor(path);
    switch (result.failure) {
        case FirmwareDescriptorFailure::None:
            for (const QString& line : result.lines) user.lines.AppendMessage(line);
            return;
        case FirmwareDescriptorFailure::CannotOpen:
            user.Show(result.message);
            return;
        case FirmwareDescriptorFailure::RecordTooShort:
            // Thrown, so nothing is appended and the caller's command ends here.
            throw InvalidArgumentError(result.message);
    }
}
