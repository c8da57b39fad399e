#include "programmer/OutputTail.h"

#include <algorithm>
#include <utility>

void OutputTail::Append(QStringView text) {
    while (!text.isEmpty()) {
        const qsizetype end = text.indexOf(u'\n');
        AppendToLine(end < 0 ? text : text.left(end));
        if (end < 0) break;
        m_text += u'\n';
        ++m_lineEnds;
        m_lineLength = 0;
        text = text.mid(end + 1);
    }
    // Trimming only once twice the lines are held keeps the cost per character constant.
    if (m_lineEnds > 2 * kMaxLines) KeepLastLines();
}

QString OutputTail::Take() {
    KeepLastLines();
    if (m_text.size() > kMaxBatch) {
        // From a line feed on, so that a line begun in an earlier batch still ends.
        const qsizetype from = m_text.indexOf(u'\n', m_text.size() - kMaxBatch);
        m_text.remove(0, from < 0 ? m_text.size() - kMaxBatch : from);
    }
    m_lineEnds = 0;
    return std::exchange(m_text, QString());
}

void OutputTail::AppendToLine(QStringView part) {
    const qsizetype room = std::max<qsizetype>(kMaxLineLength - m_lineLength, 0);
    if (part.size() <= room) {
        m_text += part;
    } else if (m_lineLength <= kMaxLineLength) {
        m_text += part.left(room);
        m_text += u'…';
    }
    m_lineLength = std::min(m_lineLength + part.size(), kMaxLineLength + 1);
}

void OutputTail::KeepLastLines() {
    if (m_lineEnds <= kMaxLines) return;
    qsizetype cut = -1;
    for (qsizetype dropped = 0; dropped < m_lineEnds - kMaxLines; ++dropped)
        cut = m_text.indexOf(u'\n', cut + 1);
    m_text.remove(0, cut + 1);
    m_lineEnds = kMaxLines;
}
