#pragma once

#include <string>
#include <string_view>

// A programmer's side of a serial line: bytes in, reply bytes out.
class SerialProtocol {
public:
    virtual ~SerialProtocol() = default;
    // Takes the bytes the programmer receives and gives its replies to the complete frames.
    virtual std::string Receive(std::string_view bytes) = 0;
    // True while a frame is incomplete or the device store is held.
    virtual bool Busy() const = 0;
    // The line went quiet: drops an incomplete frame and ends the session. False when the
    // device could not be saved.
    virtual bool Idle() = 0;
};
