/*
 * Converts failures into exit codes: ReadImage rewrites the hex reader's errors as a RunFailure
 * with the file code, and ReportFailures runs the work and prints a CommandLineError or RunFailure
 * as one "error:" line. Any other exception passes out of ReportFailures untouched.
 */
#include "programmer-contract/RunFailure.h"

#include "programmer-contract/CommandLine.h"
#include "programmer-contract/ExitCodes.h"

HexImage ReadImage(const std::string& path, std::size_t size, std::string_view memory) {
    try {
        return ReadIntelHexFile(path, size);
    } catch (const HexFormatError& error) {
        throw RunFailure{kFileFailed, "'" + path + "' is not a valid " + std::string(memory) +
                                          " image: " + error.what()};
    } catch (const HexFileError& error) {
        throw RunFailure{kFileFailed, error.what()};
    }
}

int ReportFailures(std::ostream& err, const std::function<int()>& run) {
    try {
        return run();
    } catch (const CommandLineError& error) {
        err << "error: " << error.what() << "\n";
        return kBadCommand;
    } catch (const RunFailure& failure) {
        err << "error: " << failure.message << "\n";
        return failure.code;
    }
}
