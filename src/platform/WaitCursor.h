#pragma once

#include "Services.h"

// The wait cursor for the length of a command: begun on construction and ended once, by End or
// on the way out, so every path that leaves the command, an exception's too, ends it.
class WaitCursor {
public:
    explicit WaitCursor(WaitCursorService& service) : m_service(service) { m_service.Begin(); }
    ~WaitCursor() { End(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void Restore() {
        if (!m_ended) m_service.Restore();
    }
    void End() {
        if (m_ended) return;
        m_ended = true;
        m_service.End();
    }

private:
    WaitCursorService& m_service;
    bool m_ended = false;
};
