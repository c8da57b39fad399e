/*
 * Runs the avrsim command: it checks the whole argument list first, then either starts the STK500
 * server or opens the DeviceStore and carries out one command that reads or changes the stored
 * device state or fault settings. Commands that change settings load the saved FaultSettings,
 * change one part and save it back, so fault, delay and clock choices survive one another. Its own
 * exit codes are 0 done, 1 a store or file failure and 2 a usage error; serve-stk500 returns
 * whatever ServeStk500 returns.
 */
#include "AvrsimCommand.h"

#include <cstdio>
#include <optional>

#include "DeviceStore.h"
#include "ImageWarnings.h"
#include "Stk500Server.h"
#include "hexfile/IntelHexReader.h"
#include "hexfile/IntelHexWriter.h"
#include "programmer-contract/StagedFile.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kHelp = R"(usage: avrsim COMMAND
Inspects and prepares the simulated ATmega128 behind avreal32.exe and avreal.exe.

The device lives in the directory named by AVRSIM_DEVICE, or in ./avrsim-device when
that is unset; it is created as a new device on first use.

Commands:
  status                 print the signature and the fuse and lock bytes
  reset                  make a new device: flash and EEPROM all 0xFF, fuses at
                         their factory values, no faults, no delay
  dump flash FILE        write the flash to FILE as Intel HEX (ignores lock bits)
  dump eeprom FILE       write the EEPROM to FILE as Intel HEX (ignores lock bits)
  load eeprom FILE       make the EEPROM hold the Intel HEX image FILE; bytes the
                         file leaves out become 0xFF
  fault connect          every run ends with 40 (no connection) until 'fault none'
  fault chip             every run ends with 30 (chip not recognised) until 'fault none'
  fault exit N [--runs K] [--skip S]
                         after S more runs that behave normally (default 0), the
                         next K runs (default 1) end with exit code N (1 to 255) and
                         change nothing; then runs behave normally again
  fault none             clear the fault
  clock crystal HZ       the board's crystal, which CKSEL 9 to F select (16000000)
  clock external HZ      an external clock or RC for CKSEL 0 and 5 to 8 (0: none, and
                         the controller does not run)
  delay MS               every run spends at least MS milliseconds before it commits
                         its changes (0 turns the delay off)
  serve-stk500 [--protocol stk500v1|stk500v2] [--datasheet-timing] PATH
                         serve as an STK500 programmer on a pseudo-terminal that
                         PATH links to, until SIGTERM or SIGINT; a link already at
                         PATH is replaced. stk500v1 (the default): version 1
                         firmware at a fixed SCK of 166 kHz, as an Arduino as ISP;
                         stk500v2: version 2 firmware, SCK 375 kHz until avrdude
                         sets another with -B. The controller answers only while
                         SCK is below a quarter of its clock. The device is taken
                         from entering to leaving programming mode, and every write
                         is saved at once; 'fault connect' leaves the programmer
                         silent, 'fault chip' shows the ATmega64's signature;
                         'fault exit' and 'delay' do not apply. --datasheet-timing:
                         writes take the data sheet's times (4.5 ms a flash page,
                         9.0 ms an EEPROM byte or a chip erase, 4.5 ms a fuse or
                         lock byte) and the line 115200 baud's byte time
  --help                 this text

Runs with a bad command line (exit code 70) do not count for 'fault exit'.

The programmer, avreal32.exe and avreal.exe:
  +mega128 -aX -oKHZ -pN -r -w -v -e -! -l1 -l2 -dFILE -cFILE -fLIST
  A run erases (-e), writes (-w) fuse and lock fields from -f, the flash from -c and
  the EEPROM from -d, verifies what it wrote (-v), sets lock mode 1 or 2 (-l1, -l2),
  then reads (-r) the flash into the -c file and the EEPROM into the -d file and
  prints the fuse listing on standard output. Image files are Intel HEX.
  -! asks for a detailed report: adapter and chip, the size of each image and the
  fuse bytes after writing, on standard error with the progress lines.
  Exit codes: 0 done, 10 not erased or verification failed, 30 chip not recognised,
  40 no connection, 50 cannot read or create a file, 70 bad command or port.
)";

// Nine digits at most keep the parse from overflowing before the range check; "007" gives 7, while
// "1e3" or "-1" give nullopt.
std::optional<long> Number(const std::string& text, long low, long high) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Holds references to the arguments and streams, so it must not outlive them; RunAvrsim builds and
// runs it in one expression.
class Avrsim {
public:
    Avrsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
        : m_args(args), m_out(out), m_err(err) {}

    int Run();

private:
    // Writes the problem and a hint to the error stream and returns 2, the code for an unusable
    // command line.
    int Usage(const std::string& problem) const {
        m_err << "avrsim: " << problem << "\nTry 'avrsim --help'.\n";
        return kUsage;
    }
    int Status(DeviceStore& store) const;
    int Dump(DeviceStore& store, const std::string& memory, const std::string& file) const;
    int LoadEeprom(DeviceStore& store, const std::string& file) const;
    int Fault(DeviceStore& store) const;
    int Delay(DeviceStore& store, long delayMs) const;
    int Clock(DeviceStore& store, bool crystal, long hz) const;

    const std::vector<std::string>& m_args;
    std::ostream& m_out;
    std::ostream& m_err;
};

int Avrsim::Run() {
    if (m_args.empty()) return Usage("a command is missing");
    const std::string& command = m_args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        m_out << kHelp;
        return kDone;
    }
    const std::size_t count = m_args.size();
    // Counts include the command word: "dump flash out.hex" is three. fault and serve-stk500 only
    // get a bound here and check their options later.
    const bool known = (command == "status" && count == 1) || (command == "reset" && count == 1) ||
                       (command == "dump" && count == 3) || (command == "load" && count == 3) ||
                       (command == "fault" && count >= 2) || (command == "delay" && count == 2) ||
                       (command == "clock" && count == 3) ||
                       (command == "serve-stk500" && count >= 2 && count <= 5);
    if (!known) return Usage("unknown command or wrong number of arguments: '" + command + "'");
    if (command == "dump" && m_args[1] != "flash" && m_args[1] != "eeprom") {
        return Usage("dump takes 'flash' or 'eeprom'");
    }
    if (command == "load" && m_args[1] != "eeprom") return Usage("load takes 'eeprom'");
    std::optional<long> delay;
    // delay is set only for the delay command, and the final return in the try block below is
    // reached only for that command.
    if (command == "delay" && !(delay = Number(m_args[1], 0, kMaxDelayMs))) {
        return Usage("delay takes milliseconds, 0 to 3600000");
    }

    std::optional<long> clockHz;
    if (command == "clock") {
        const bool crystal = m_args[1] == "crystal";
        if (!crystal && m_args[1] != "external")
            return Usage("clock takes 'crystal' or 'external'");
        // A crystal must be at least 1 Hz, while an external clock may be 0, meaning none.
        if (!(clockHz = Number(m_args[2], crystal ? 1 : 0, kMaxClockHz))) {
            return Usage("clock takes hertz, up to 32000000");
        }
    }

    // The server takes the device store only while a programming session runs.
    if (command == "serve-stk500") {
        std::string protocol = "stk500v1";
        bool protocolGiven = false;
        bool datasheetTiming = false;
        bool understood = true;
        // The last argument is always PATH, so the loop stops before it, and --protocol needs its
        // value before PATH. For "serve-stk500 --protocol stk500v2 /dev/x" (count 4), i=1 takes
        // "stk500v2" and moves i to 2; then 3 + 1 < 4 fails and the loop ends. Each option may
        // appear once.
        for (std::size_t i = 1; i + 1 < count && understood; ++i) {
            if (m_args[i] == "--datasheet-timing" && !datasheetTiming) {
                datasheetTiming = true;
            } else if (m_args[i] == "--protocol" && i + 2 < count && !protocolGiven) {
                protocolGiven = true;
                protocol = m_args[++i];
                understood = protocol == "stk500v1" || protocol == "stk500v2";
            } else {
                understood = false;
            }
        }
        if (!understood) {
            return Usage(
                "serve-stk500 takes [--protocol stk500v1|stk500v2] [--datasheet-timing] PATH");
        }
        // The server gets the store's directory, not a DeviceStore, and its result becomes the
        // exit code.
        return ServeStk500(m_args.back(), DeviceStore::DefaultDirectory(),
                           protocol == "stk500v1" ? Stk500Firmware::V1 : Stk500Firmware::V2,
                           datasheetTiming ? kDatasheetTiming : WriteTiming{}, m_out, m_err);
    }
    try {
        // Made only after the command line has passed every check above.
        DeviceStore store(DeviceStore::DefaultDirectory(), kMega128);
        if (command == "status") return Status(store);
        if (command == "reset") {
            // A reset replaces both the device and the fault settings, so faults, delay and clock
            // choices go back to their defaults together.
            store.SaveDevice(DeviceState(kMega128));
            store.SaveFaults(FaultSettings());
            return kDone;
        }
        if (command == "dump") return Dump(store, m_args[1], m_args[2]);
        if (command == "load") return LoadEeprom(store, m_args[2]);
        if (command == "fault") return Fault(store);
        if (command == "clock") return Clock(store, m_args[1] == "crystal", *clockHz);
        return Delay(store, *delay);
    } catch (const StoreError& error) {
        m_err << "avrsim: " << error.what() << "\n";
        return kFailed;
    }
}

int Avrsim::Status(DeviceStore& store) const {
    const DeviceState device = store.LoadDevice();
    char text[128];
    const auto& s = kMega128.signature;
    // The signature printed comes from the part table, not from the stored device.
    std::snprintf(
        text, sizeof text,
        "signature %02X %02X %02X\nlfuse 0x%02X\nhfuse 0x%02X\nefuse 0x%02X\nlock 0x%02X\n", s[0],
        s[1], s[2], device.FuseByteValue(FuseByte::Low), device.FuseByteValue(FuseByte::High),
        device.FuseByteValue(FuseByte::Extended), device.FuseByteValue(FuseByte::Lock));
    m_out << text;
    return kDone;
}

int Avrsim::Dump(DeviceStore& store, const std::string& memory, const std::string& file) const {
    const DeviceState device = store.LoadDevice();
    try {
        // ReplaceFile stages the text first, so a failed dump leaves any earlier file at that path
        // as it was.
        ReplaceFile(file, FormatIntelHex(memory == "flash" ? device.flash : device.eeprom));
    } catch (const FileError& error) {
        m_err << "avrsim: " << error.what() << "\n";
        return kFailed;
    }
    return kDone;
}

int Avrsim::LoadEeprom(DeviceStore& store, const std::string& file) const {
    DeviceState device = store.LoadDevice();
    try {
        // The image is read whole before the device changes; any runtime_error here, from the file
        // or its format, ends with 1 and saves nothing.
        HexImage read = ReadIntelHexFile(file, kMega128.eepromSize);
        WarnOfOverlaps(m_err, file, read.overlaps);
        // The image's bytes replace the whole EEPROM vector, and MemoryImage starts every byte at
        // 0xFF, so addresses the file leaves out hold 0xFF.
        device.eeprom = std::move(read.image.bytes);
    } catch (const std::runtime_error& error) {
        m_err << "avrsim: cannot load '" << file << "': " << error.what() << "\n";
        return kFailed;
    }
    store.SaveDevice(device);
    return kDone;
}

int Avrsim::Fault(DeviceStore& store) const {
    FaultSettings faults = store.LoadFaults();
    const std::string& kind = m_args[1];
    const std::size_t count = m_args.size();
    // The plain kinds also clear the exit code, run count and skip count left by an earlier 'fault
    // exit'.
    if ((kind == "none" || kind == "connect" || kind == "chip") && count == 2) {
        faults.kind = kind == "none"      ? FaultSettings::Kind::None
                      : kind == "connect" ? FaultSettings::Kind::Connect
                                          : FaultSettings::Kind::Chip;
        faults.exitCode = 0;
        faults.runs = faults.skip = 0;
    } else if (kind == "exit" && count >= 3 && count % 2 == 1) {
        const std::optional<long> code = Number(m_args[2], 1, 255);
        if (!code) return Usage("fault exit takes a code from 1 to 255");
        long runs = 1, skip = 0;
        for (std::size_t i = 3; i < count; i += 2) {
            const std::optional<long> value = Number(m_args[i + 1], 0, 1000000);
            // --runs must be at least 1, while --skip may be 0; both are capped at 1000000.
            if (m_args[i] == "--runs" && value && *value > 0) {
                runs = *value;
            } else if (m_args[i] == "--skip" && value) {
                skip = *value;
            } else {
                return Usage("fault exit takes --runs K (1 or more) and --skip S (0 or more)");
            }
        }
        faults.kind = FaultSettings::Kind::Exit;
        faults.exitCode = static_cast<int>(*code);
        faults.runs = runs;
        faults.skip = skip;
    } else {
        return Usage("fault takes none, connect, chip or exit N [--runs K] [--skip S]");
    }
    // The delay and clock values loaded above are saved back unchanged.
    store.SaveFaults(faults);
    return kDone;
}

int Avrsim::Delay(DeviceStore& store, long delayMs) const {
    FaultSettings faults = store.LoadFaults();
    faults.delayMs = delayMs;
    store.SaveFaults(faults);
    return kDone;
}

int Avrsim::Clock(DeviceStore& store, bool crystal, long hz) const {
    FaultSettings faults = store.LoadFaults();
    (crystal ? faults.crystalHz : faults.externalClockHz) = hz;
    store.SaveFaults(faults);
    return kDone;
}

}  // namespace

// args holds the words after the program name, with the command word first.
int RunAvrsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Avrsim(args, out, err).Run();
}
