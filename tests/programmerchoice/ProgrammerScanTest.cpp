#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FakeSystem.h"
#include "ScratchDir.h"
#include "programmerchoice/ProgrammerChoices.h"

namespace {

std::vector<std::string> Labels(const std::vector<ProgrammerChoice>& choices) {
    std::vector<std::string> labels;
    for (const ProgrammerChoice& choice : choices) labels.push_back(choice.label);
    return labels;
}

// The plugged-in USBasp is offered under each ISP entry carrying its ids (the JTAG adapter
// claiming them is not), the serial port under the serial ISP ids, the stand-in first.
TEST(ProgrammerScan, OffersWhatIsPluggedInAndWhatCanProgramByIsp) {
    ScratchDir scratch;
    const QString root = scratch.File("система");
    MakeFakeSystem(root);
    const AvrdudeConf conf = LoadAvrdudeConf(root.toStdString());
    ASSERT_EQ(conf.error, "");
    const std::vector<ProgrammerChoice> choices = CollectChoices(
        conf, ScanUsbDevices(root.toStdString()), ScanSerialPorts(root.toStdString()));
    EXPECT_EQ(
        Labels(choices),
        (std::vector<std::string>{
            "Имитатор прибора (без оборудования)",
            "USBasp — usbasp (USB 16c0:05dc, USBasp, № A7F3)",
            "Any usbasp clone with correct VID/PID — usbasp-clone (USB 16c0:05dc, USBasp, № A7F3)",
            "Последовательный порт /dev/serial/by-id/" + std::string(kFakeSerialName) +
                " (ttyUSB0)"}));
    EXPECT_EQ(choices[1].programmerIds, std::vector<std::string>{"usbasp"});
    EXPECT_EQ(choices[1].port, "usb");
    EXPECT_EQ(choices[3].programmerIds,
              (std::vector<std::string>{"stk500v1", "avrisp", "stk500v2", "buspirate"}));
    EXPECT_EQ(choices[3].port, root.toStdString() + "/dev/serial/by-id/" + kFakeSerialName);

    // The port is named by the node its link names, wherever that node leads in turn.
    QFile::remove(root + "/dev/ttyUSB0");
    QDir().mkpath(root + "/dev/pts");
    WriteWholeFile(root + "/dev/pts/3", "");
    QFile::link("pts/3", root + "/dev/ttyUSB0");
    const std::vector<SerialPort> linked = ScanSerialPorts(root.toStdString());
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].device, "ttyUSB0");

    // Without names by id, the adapters' device nodes.
    QDir(root + "/dev/serial").removeRecursively();
    WriteWholeFile(root + "/dev/ttyACM0", "");
    WriteWholeFile(root + "/dev/ttyS0", "");
    std::vector<std::string> names;
    for (const SerialPort& port : ScanSerialPorts(root.toStdString())) names.push_back(port.name);
    EXPECT_EQ(names, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB0"}));

    // A missing root has nothing to offer but the stand-in programmer and the usual ids.
    const std::string nowhere = scratch.File("нет").toStdString();
    const AvrdudeConf none = LoadAvrdudeConf(nowhere);
    EXPECT_NE(none.error, "");
    EXPECT_EQ(CollectChoices(none, ScanUsbDevices(nowhere), ScanSerialPorts(nowhere)).size(), 1u);
    EXPECT_EQ(SerialIspIds(none), (std::vector<std::string>{"stk500v1", "avrisp", "stk500v2"}));
}

// A sysfs attribute that is not what the kernel writes is passed over or cut.
TEST(ProgrammerScan, ReadsSysfsAttributesWarily) {
    ScratchDir scratch;
    const QString dir = scratch.File("root/sys/bus/usb/devices");
    const struct {
        const char* name;
        QByteArray vid;
        QByteArray product;
        bool listed;
    } kCases[] = {
        {"1-1", "16c0\n", "USBasp\n", true},
        {"1-2", "zz00\n", "x", false},
        {"1-3", "16c00\n", "x", false},
        {"1-4", "abcd\n", QByteArray(100000, 'P') + "\n", true},
        {"1-5", "abcd\n", QByteArray("Про\x01\x1b[2Jдукт\n"), true},
    };
    for (const auto& c : kCases) {
        QDir().mkpath(dir + "/" + c.name);
        WriteWholeFile(dir + "/" + c.name + "/idVendor", c.vid);
        WriteWholeFile(dir + "/" + c.name + "/idProduct", "05dc\n");
        WriteWholeFile(dir + "/" + c.name + "/product", c.product);
    }
    const std::vector<UsbDevice> devices = ScanUsbDevices(scratch.File("root").toStdString());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].product, "USBasp");
    EXPECT_EQ(devices[1].product.size(), 256u);
    EXPECT_EQ(devices[2].product, "Про[2Jдукт");
}

// A file avrdude would refuse ends the reading at the fault, keeping the entries before it,
// and never hangs or reads past its end.
TEST(AvrdudeConfParser, SurvivesHostileFiles) {
    const std::string good = "programmer id = \"usbasp\"; prog_modes = PM_ISP; ;\n";
    const struct {
        const char* what;
        std::string text;
        std::size_t kept;
    } kCases[] = {
        {"an unterminated string", good + "programmer id = \"stk500", 1},
        {"a string over a line end", good + "programmer id = \"a\nb\"; ;", 1},
        {"binary bytes", good + std::string("\x00\xff\x7f=;;\"", 8), 1},
        {"a block never closed", good + "programmer id = \"x\";", 1},
        {"an unknown parent", good + "programmer parent \"nobody\" id = \"x\"; ;", 1},
        {"blocks nested without end", good + "part " + std::string(100000, 'm') + " ", 1},
        {"nested too deep",
         good + "part memory \"a\" memory \"b\" memory \"c\" memory \"d\" "
                "memory \"e\" memory \"f\" memory \"g\" memory \"h\" memory "
                "\"i\" memory \"j\" ; ; ; ; ; ; ; ; ; ; ;",
         1},
        {"a value without an end", good + "programmer id = ", 1},
        {"an empty file", "", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const AvrdudeConf conf = ParseAvrdudeConf(c.text);
        EXPECT_EQ(conf.programmers.size(), c.kept);
        EXPECT_EQ(conf.error.empty(), c.text.empty());
    }
    ScratchDir scratch;
    const QString huge = scratch.File("huge");
    QDir().mkpath(huge + "/etc");
    QFile file(huge + "/etc/avrdude.conf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(9 * 1024 * 1024));
    file.close();
    EXPECT_NE(LoadAvrdudeConf(huge.toStdString()).error.find("larger"), std::string::npos);
}

// The system's own configuration is read whole, with the programmers the README names.
TEST(AvrdudeConfParser, ReadsTheSystemsConfiguration) {
    const AvrdudeConf conf = LoadAvrdudeConf("");
    ASSERT_EQ(conf.error, "");
    EXPECT_GT(conf.programmers.size(), 50u);
    EXPECT_EQ(ProgrammerName(conf, "usbasp"), "USBasp");
    EXPECT_EQ(ProgrammerName(conf, "avrisp2"), "Atmel AVR ISP mkII");  // from its parent
    EXPECT_EQ(ProgrammerName(conf, "no-such"), "no-such");
}

// The caption's name for the working directory's programmer.
TEST(ProgrammerScan, NamesTheProgrammerInUse) {
    ScratchDir scratch;
    const QString root = scratch.File("система");
    MakeFakeSystem(root);
    const AvrdudeConf conf = LoadAvrdudeConf(root.toStdString());
    const QString work = scratch.File("work");
    QDir().mkpath(work);
    EXPECT_EQ(ProgrammerInUse(work.toStdString(), conf), "Имитатор прибора (без оборудования)");
    WriteWholeFile(work + "/avreal.conf", "programmer = usbasp\nport1 = usb\n");
    EXPECT_EQ(ProgrammerInUse(work.toStdString(), conf), "USBasp (usb)");
    WriteWholeFile(work + "/avreal.conf", "programmer = usbasp\n");
    EXPECT_EQ(ProgrammerInUse(work.toStdString(), conf), "avrdude (avreal.conf не прочитан)");
}

}  // namespace
