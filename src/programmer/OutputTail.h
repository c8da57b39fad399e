#pragma once

#include <QString>
#include <QStringView>

// The end of what a programmer prints, bounded however much it prints: the last lines only, each
// cut after a few thousand characters (a "…" marks the cut). It holds what the console has not
// shown yet, also before a hidden console is shown.
class OutputTail {
public:
    static constexpr qsizetype kMaxLines = 3000;
    static constexpr qsizetype kMaxLineLength = 2000;
    // What one Take gives at most: laying out more at once would stall the window.
    static constexpr qsizetype kMaxBatch = 64 * 1024;

    void Append(QStringView text);
    // The text held, which is then emptied; under a flood, only its last lines. A line cut
    // before goes on being cut.
    QString Take();
    qsizetype Size() const { return m_text.size(); }

private:
    void AppendToLine(QStringView part);
    void KeepLastLines();

    QString m_text;
    qsizetype m_lineEnds = 0;    // line feeds in m_text
    qsizetype m_lineLength = 0;  // of the line being printed, taken parts included; capped
};
