#pragma once

#include <string>
#include <vector>

// The root the scan reads the system under: QOR_SYSTEM_ROOT when set (tests and the guide's
// pictures show a fake USBasp and a fake serial port from a tree of their own), else "".
std::string ScanRoot();

// A connected USB device, from /sys/bus/usb/devices.
struct UsbDevice {
    int vid = 0;
    int pid = 0;
    std::string product;  // its strings, when it reports them
    std::string manufacturer;
    std::string serial;
};
std::vector<UsbDevice> ScanUsbDevices(const std::string& root);

// A serial port: /dev/serial/by-id/* (names that stay when the adapter is plugged elsewhere),
// or, without those, /dev/ttyUSB* and /dev/ttyACM*.
struct SerialPort {
    std::string name;    // as the system names it, "/dev/serial/by-id/usb-FTDI_..."
    std::string device;  // what it leads to, "ttyUSB0"
    std::string path;    // what avrdude opens: the name under the scan's root
};
std::vector<SerialPort> ScanSerialPorts(const std::string& root);
