#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "ChmArchive.h"

// A page of the help file that holds what was searched for.
struct HelpSearchHit {
    QString path;   // inside the archive, "/page.html"
    QString title;  // the page's title, or its path when it has none
};

// The pages whose text (not their markup) holds every word of `query`, compared without regard
// to case, in the archive's order. An empty query finds nothing.
std::vector<HelpSearchHit> SearchHelpPages(const ChmArchive& archive, const QString& query);

// A page's bytes as text, in the character set the page declares (UTF-8 when none).
QString DecodeHelpPage(const QByteArray& data);
