/*
 * Builds, under a given root, a small machine for the programmer scan to read: an avrdude
 * configuration under etc, sysfs-style USB device directories whose attribute files each hold a
 * value and a newline, a serial device node, and by-id links. Every file goes through Write, which
 * first creates any missing parent directories, so MakeFakeSystem works on a root that does not
 * exist yet. The links are relative, so they resolve the same wherever the root sits.
 */
#include "FakeSystem.h"

#include <QDir>
#include <QFile>

#include "ScratchDir.h"

namespace {

// Holds a default programmer with USB ids, a child entry that gets those ids through its parent, a
// JTAG-only entry that lists the same vendor id and product id among two product ids, serial
// entries with ISP or only PM_SPM modes, and one part block.
constexpr const char* kConf = R"(# avrdude.conf, as Debian's holds it, cut short
default_programmer = "usbasp";
programmer
    id                     = "usbasp";
    desc                   = "USBasp, http://www.fischl.de/usbasp/";
    type                   = "usbasp";
    prog_modes             = PM_TPI | PM_ISP;
    connection_type        = usb;
    usbvid                 = 0x16c0; # VOTI
    usbpid                 = 0x05dc; # Obdev's free shared PID
    usbproduct             = "USBasp";
;
programmer parent "usbasp"
    id                     = "usbasp-clone";
    desc                   = "Any usbasp clone with correct VID/PID";
;
programmer
    id                     = "jtag-only";
    desc                   = "A JTAG adapter on the same ids";
    prog_modes             = PM_JTAG;
    connection_type        = usb;
    usbvid                 = 0x16c0;
    usbpid                 = 0x0001, 0x05dc;
;
programmer
    id                     = "stk500v1";
    desc                   = "Atmel STK500 version 1.x firmware";
    prog_modes             = PM_ISP;
    connection_type        = serial;
;
programmer
    id                     = "buspirate";
    desc                   = "The Bus Pirate";
    prog_modes             = PM_ISP;
    connection_type        = serial;
;
programmer
    id                     = "arduino";
    desc                   = "Arduino for bootloader using STK500 v1 protocol";
    prog_modes             = PM_SPM;
    connection_type        = serial;
;
part
    id                     = "m128";
    signature              = 0x1e 0x97 0x02;
    memory "flash"
        size               = 131072;
    ;
;
)";

void Write(const QString& path, const QByteArray& text) {
    // Drops the last path component, so root/etc/avrdude.conf makes root/etc.
    QDir().mkpath(path.section('/', 0, -2));
    WriteWholeFile(path, text);
}

void UsbDevice(const QString& root, const QString& name, const QByteArray& vid,
               const QByteArray& pid, const QByteArray& product, const QByteArray& serial) {
    const QString dir = root + "/sys/bus/usb/devices/" + name;
    Write(dir + "/idVendor", vid + "\n");
    Write(dir + "/idProduct", pid + "\n");
    // An empty value leaves the attribute out, as with the root hub, which gets no serial file.
    if (!product.isEmpty()) Write(dir + "/product", product + "\n");
    if (!serial.isEmpty()) Write(dir + "/serial", serial + "\n");
}

}  // namespace

void MakeFakeSystem(const QString& root) {
    Write(root + "/etc/avrdude.conf", kConf);
    UsbDevice(root, "usb1", "1d6b", "0002", "EHCI Host Controller", "");
    UsbDevice(root, "1-1", "16c0", "05dc", "USBasp", kFakeUsbaspSerial);
    UsbDevice(root, "1-2", "0403", "6001", "FT232R USB UART", "A50285BI");
    Write(root + "/sys/bus/usb/devices/1-1:1.0/bInterfaceClass", "ff\n");
    Write(root + "/dev/ttyUSB0", "");
    QDir().mkpath(root + "/dev/serial/by-id");
    QFile::link("../../ttyUSB0", root + "/dev/serial/by-id/" + kFakeSerialName);
    // ttyUSB7 is never created, so this link dangles.
    QFile::link("../../ttyUSB7", root + "/dev/serial/by-id/usb-gone-if00-port0");
}
