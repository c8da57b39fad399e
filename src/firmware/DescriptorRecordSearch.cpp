#include "firmware/DescriptorRecordSearch.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <vector>

#include "firmware/FirmwareDescriptor.h"

namespace {

constexpr qint64 kChunkSize = 64 * 1024;

// The line being read: its kept first characters and its whole length.
class LineHead {
public:
    LineHead() { m_head.reserve(kDescriptorUsedLength); }

    void Start() {
        m_head.clear();
        m_length = 0;
        m_last = 0;
    }
    void Take(const char* data, qint64 count) {
        if (count == 0) return;
        const qint64 room = kDescriptorUsedLength - m_head.size();
        if (room > 0) m_head.append(data, qsizetype(std::min(room, count)));
        m_length += count;
        m_last = data[count - 1];
    }
    // Ends the line at a line feed, dropping the carriage return before it.
    void EndAtLineFeed() {
        if (m_last != '\r') return;
        --m_length;
        if (m_head.size() > m_length) m_head.truncate(qsizetype(m_length));
    }
    bool IsRecord() const { return m_head.startsWith(kDescriptorRecordStart.latin1()); }
    const QByteArray& Head() const { return m_head; }

private:
    QByteArray m_head;
    qint64 m_length = 0;
    char m_last = 0;
};

}  // namespace

std::optional<QByteArray> FindDescriptorRecordLine(QIODevice& file) {
    std::vector<char> buffer(kChunkSize);
    LineHead line;
    // A line starts only when a character follows the previous line feed, so a file that
    // ends with a line end has its last text line as the line read last.
    bool lineOpen = false;
    for (;;) {
        const qint64 count = file.read(buffer.data(), kChunkSize);
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        const char* data = buffer.data();
        const char* const end = data + count;
        while (data < end) {
            if (!lineOpen) {
                line.Start();
                lineOpen = true;
            }
            const auto* feed = static_cast<const char*>(std::memchr(data, '\n', end - data));
            line.Take(data, (feed ? feed : end) - data);
            if (!feed) break;
            line.EndAtLineFeed();
            if (line.IsRecord()) return line.Head();
            lineOpen = false;
            data = feed + 1;
        }
    }
    return line.Head();
}
