#pragma once

#include <QString>

// A system root for the programmer scan (QOR_SYSTEM_ROOT): avrdude's configuration with a
// USBasp (and a clone sharing its ids, and a JTAG adapter claiming them too), serial ISP
// programmers; a plugged-in USBasp among other USB devices; an FTDI serial adapter and a link
// to one that has gone.
void MakeFakeSystem(const QString& root);

inline constexpr const char* kFakeUsbaspSerial = "A7F3";
inline constexpr const char* kFakeSerialName = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
