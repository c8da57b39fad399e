#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One entry of a help file's table of contents (.hhc), with the entries nested under it.
struct ContentsEntry {
    QString name;
    QString local;  // the page as the contents file names it, relative to the archive's root
    std::vector<ContentsEntry> children;
};

// Reads the sitemap of a contents file. The file comes from outside: anything that is not a
// sitemap gives fewer entries, never a failure, and nesting is bounded.
std::vector<ContentsEntry> ParseContentsSitemap(const QByteArray& hhc);
